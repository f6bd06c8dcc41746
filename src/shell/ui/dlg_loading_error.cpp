#include "shell/ui/dlg_loading_error.h"

#include "document/plan/bar_document.h"
#include "document/plan/loading_error.h"
#include "foundation/ui/dialog_parent.h"
#include "shell/ui/frm_loading_error.h"

bool TdlgLoadingError::Execute(TKX_BarDocument &document)
{
    const TKX_LoadingErrorList &errors = document.LoadingErrors();
    if (errors.Count() == 0)
        return false;
    // Over the plan's window, else the main window, never the window that happens to be active;
    // should the owner go while the dialog runs, the dialog goes with it and the load stops.
    TKX_GuardedDialog<TfrmLoadingError> form(m_owner ? m_owner : DialogParent());
    form->Fill(errors, document.FileName());
    const std::optional<int> result = form.Exec();
    ModalResult = result.value_or(QDialog::Rejected);
    return result && form->Choice().GoesOn(ModalResult);
}
