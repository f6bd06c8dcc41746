#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What the Access database reader and writer share about the Jet file format.

constexpr int TKX_Jet4PageSize = 4096;
constexpr int TKX_Jet3PageSize = 2048;

// A Jet date: days since 1899-12-30, the time of day as the fraction. Dates are wall-clock times;
// they are read back as UTC date-times, so that no daylight-saving gap moves them.
QDateTime TKX_JetDateToDateTime(double days);
double TKX_JetDateFromDateTime(const QDateTime &value);

// Checks the file's structure before the database library reads it: the header, the page size,
// and that every page the library will follow exists and has the kind expected there. False with
// a German reason in *error.
bool TKX_CheckJetFile(const QByteArray &bytes, QString *error);

// Reads the database in this process, without the protection of a child process: for the fuzz
// target that looks for faults of the library itself.
struct TKX_JetDatabase;
bool TKX_ReadJetDatabaseInProcess(const QByteArray &bytes, TKX_JetDatabase &out, QString *error);
