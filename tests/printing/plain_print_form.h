#pragma once

#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "printing/printing_object.h"

// The print form the printing tests lay their plans out with: 10 mm margins, no header and no
// footer band, made the plan's active form; and the A4 portrait sheet without border.
inline TKX_FormularDef *PlainPrintForm(TKX_BarDocument &document)
{
    TKX_FormularList &forms = document.Profile().Formulars();
    TKX_FormularDef *form = forms.GetFormular(forms.AddFormular(QStringLiteral("Test")));
    forms.SetActiveFormular(form);
    form->SetRandLinks(10);
    form->SetRandRechts(10);
    form->SetRandOben(10);
    form->SetRandUnten(10);
    form->SetPrintNoHeader(true);
    form->SetPrintNoFooter(true);
    return form;
}

inline TKX_SheetFrame A4()
{
    TKX_SheetFrame sheet;
    sheet.Sheet = QSizeF(210, 297);
    return sheet;
}
