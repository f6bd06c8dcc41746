#pragma once

#include <QString>

// A plan's password is stored in the plan file reversed and with each character swapped
// through a fixed substitution table. This keeps the password out of plain sight in the text
// file and locks editing of the plan; it is no encryption, uses no key and does not protect the
// plan's contents. Neither the password nor its stored form is ever logged or shown.
//
// The password keeps its letter case, because it is compared exactly; plans written by earlier
// versions hold it in upper case (they upper-cased it before scrambling). The table maps a set of 52 characters (the upper-case letters,
// digits, umlauts and common punctuation) onto itself; a character outside the set is kept as
// it stands. So unscrambling always gives back exactly the text that was scrambled, and the
// stored form has the password's length. Plans stored with this table can only be read with it.

// The stored form of a password.
QString ScramblePassword(const QString &password);
// The password of a stored form; the inverse of ScramblePassword.
QString UnscramblePassword(const QString &stored);
