#pragma once

#include <QDialogButtonBox>

class QDialog;

// The "&Ok" (default, "btnOk") and "Abbrechen" ("btnCancel") buttons of a small dialog, wired to
// accept and reject it.
QDialogButtonBox *OkCancelButtons(QDialog &dialog);
