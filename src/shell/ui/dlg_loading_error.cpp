#include "shell/ui/dlg_loading_error.h"

#include "document/plan/bar_document.h"
#include "document/plan/loading_error.h"
#include "shell/ui/frm_loading_error.h"

#include <QApplication>

bool TdlgLoadingError::Execute(TKX_BarDocument &document)
{
    const TKX_LoadingErrorList &errors = document.LoadingErrors();
    if (errors.Count() == 0)
        return false;
    QWidget *owner = m_owner ? m_owner : QApplication::activeWindow();
    TfrmLoadingError form(owner);
    form.Fill(errors, document.FileName());
    ModalResult = form.exec();
    return form.Choice().GoesOn(ModalResult);
}
