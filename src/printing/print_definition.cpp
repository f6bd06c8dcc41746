/*
 * Keeps the print dialog's settings in an ini file beside the plan and guards the names that print
 * output may take. DefaultPrintDefinition supplies the starting values, and ReadPrintDefinition
 * then lays the stored ones over them, checking each number as it comes in. WritePrintDefinition
 * puts back the same keys, together with the type mark and the date pattern that reading depends
 * on. The printer keys have their own helper, so that they can also be saved alone.
 */
#include "printing/print_definition.h"

#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/ini_file.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"

#include <QFileInfo>

#include <cmath>

// Reading compares this text exactly, so a changed value makes files written before unreadable.
const char *const kPrintDefinitionType = "Brentwick Korvina Print Definition";
// The entries are in lower case and parted by dots, because GuardOutputFileName lowers the suffix
// and splits this list at the dots.
const char *const kProtectedOutputExtensions = ".kvd.kvf.cal.ini.set.kvt.cnt.flt.tip.prd.chm.exe.dll.dat.rav";

namespace {

// The section and key names are part of the file format and must be the same in reading and
// writing.
const QString kSystem = QStringLiteral("System");
const QString kSettings = QStringLiteral("Einstellung");

// Only the last suffix is exchanged: "a.b.kvd" becomes "a.b.PRD". A name without a dot gets the
// extension appended, and for "plan." the bare dot is replaced, so no double dot arises.
QString ReplaceExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    if (info.suffix().isEmpty() && !fileName.endsWith(u'.'))
        return fileName + extension;
    return fileName.left(fileName.size() - info.suffix().size() - 1) + extension;
}

// The fraction of the day, from 0 up to but not including 1: 45000.75 gives 0.75.
TDateTime TimeOfDay(TDateTime value)
{
    return value - std::floor(value);
}

void WritePrinterKeys(TKX_IniFile &file, const TKX_PrintDefinition &definition)
{
    // The index is written even without a name, so that -1, the default printer, is remembered
    // too.
    file.WriteInteger(kSettings, QStringLiteral("Drucker"), definition.Drucker);
    if (definition.DruckerName.isEmpty())
        return; // no printer known: nothing more to remember about it
    // At most 32 characters are kept, so a longer name reads back shortened and no longer equals
    // the full printer name.
    file.WriteString(kSettings, QStringLiteral("DruckerName"), definition.DruckerName.left(32));
    file.WriteInteger(kSettings, QStringLiteral("DruckerPapier"), definition.DruckerPapier);
    // An unset orientation (-1) is stored as 0 and therefore reads back as portrait.
    file.WriteInteger(kSettings, QStringLiteral("DruckerOrient"), definition.DruckerOrient < 0 ? 0 : definition.DruckerOrient);
}

bool SaveFile(TKX_IniFile &file, QString *error)
{
    QString reason;
    if (file.Save(&reason))
        return true;
    // The caller's text is touched only on failure, and a null pointer is accepted.
    if (error)
        *error = reason;
    return false;
}

} // namespace

void TKX_PrintDefinition::OrderEnds()
{
    const TDateTime from = std::floor(DatumVon) + TimeOfDay(ZeitVon);
    const TDateTime to = std::floor(DatumBis) + TimeOfDay(ZeitBis);
    // With both dates on 45010, a start of 0.75 and an end of 0.25 give 45010.75 > 45010.25, so
    // the times change places. Date and time move together, since swapping one alone would join a
    // time to the wrong day. Equal ends stay as they are.
    if (from > to) {
        std::swap(DatumVon, DatumBis);
        std::swap(ZeitVon, ZeitBis);
    }
}

TKX_PrintDefinition DefaultPrintDefinition(TDateTime planStart, TDateTime planEnd)
{
    TKX_PrintDefinition d;
    d.DatumVon = std::floor(planStart);
    d.DatumBis = std::floor(planEnd);
    // At least 1, so that the months per page never start at zero or below.
    d.Monate = std::max(1, MonthSpan(d.DatumVon, d.DatumBis));
    return d;
}

QString PrintDefinitionFileName(const QString &planFileName)
{
    // The empty result for an unnamed plan is one that ReadPrintDefinition turns down at once.
    return planFileName.isEmpty() ? QString() : ReplaceExtension(planFileName, QStringLiteral(".PRD"));
}

QString GuardOutputFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty())
        return fileName;
    // Whole extensions are compared, so "out.da" passes although "dat" is listed, while "Plan.KVD"
    // becomes "Plan.PRN". PRN itself is not listed, so guarding a name twice changes nothing more.
    if (!QString::fromLatin1(kProtectedOutputExtensions).split(u'.', Qt::SkipEmptyParts).contains(suffix))
        return fileName;
    return ReplaceExtension(fileName, QStringLiteral(".PRN"));
}

bool ReadPrintDefinition(const QString &fileName, TKX_PrintDefinition &d, TDateTime planStart, TDateTime planEnd)
{
    // The checks up to the type come before the first assignment to d, so a false answer leaves
    // the caller's values untouched.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    TKX_IniFile file;
    if (!file.Load(fileName))
        return false;
    if (file.ReadString(kSystem, QStringLiteral("Type")) != QString::fromLatin1(kPrintDefinitionType))
        return false;
    const auto text = [&](const char *key, const QString &def = QString()) {
        return file.ReadString(kSettings, QString::fromLatin1(key), def);
    };
    const auto integer = [&](const char *key, int def) { return file.ReadInteger(kSettings, QString::fromLatin1(key), def); };
    const auto flag = [&](const char *key, bool def) { return file.ReadBool(kSettings, QString::fromLatin1(key), def); };

    // A stored name passes the same guard as a typed one.
    d.Datei = GuardOutputFileName(text("Datei"));
    // The dates are parsed with the pattern stored beside them, so they survive a change of the
    // system's date format; the present format serves only when none is stored.
    const QString pattern = text("ShortDateFormat", LocaleSettings().ShortDateFormat);
    const TDateTime from = ParseDateByFormat(text("DatumVon"), pattern);
    // A start before the plan is moved up to it: with the plan starting at 45000, a stored 44990
    // gives 45000. A date that is missing or cannot be parsed counts as the plan's start.
    d.DatumVon = from > 0 ? std::max(std::floor(from), std::floor(planStart)) : std::floor(planStart);
    const TDateTime to = ParseDateByFormat(text("DatumBis"), pattern);
    d.DatumBis = std::floor(MinDateIgnoringZero(to > 0 ? std::floor(to) : 0, std::floor(planEnd)));
    // Text that is no time leaves the caller's value in place.
    if (const auto time = TryStrToTime(text("ZeitVon")))
        d.ZeitVon = TimeOfDay(*time);
    if (const auto time = TryStrToTime(text("ZeitBis")))
        d.ZeitBis = TimeOfDay(*time);
    // A missing key yields 0 here and so keeps the caller's scaling, whereas a missing view or
    // month key below sets 3 or 1.
    if (const int scaling = integer("SkalierungNeu", 0); scaling > 0)
        d.Skalierung = scaling;
    // A view outside 0 to 6 is ignored and the caller's stays.
    if (const int view = integer("DarstellungNeu", 3); view >= 0 && view <= 6)
        d.Darstellung = view;
    if (const int months = integer("Monate", 1); months > 0)
        d.Monate = months;
    // Out-of-range hours are pulled to the nearest limit, so 30 becomes 24.
    d.Stunde = std::clamp(integer("Stunde", 9), 0, 24);
    // Each switch passes its present value as the default, so a missing key changes nothing.
    d.Linien = flag("Linien", d.Linien);
    d.FitToPage = flag("FitToPage", d.FitToPage);
    d.FooterAfterLastRow = flag("FooterAfterLastRow", d.FooterAfterLastRow);
    d.PrintActiveLayer = flag("PrintActiveLayer", d.PrintActiveLayer);
    d.OptColWidth = flag("OptColWidth", d.OptColWidth);
    d.ActView = flag("ActView", d.ActView);
    d.DruckerName = text("DruckerName");
    d.Drucker = integer("Drucker", -1);
    d.DruckerPapier = integer("DruckerPapier", -1);
    d.Formular = std::max(0, integer("Formular", 0));
    d.DruckerOrient = integer("DruckerOrient", -1);
    if (const auto value = TryStrToFloat(text("WayStart")))
        d.WayStart = *value;
    if (const auto value = TryStrToFloat(text("WayEnd")))
        d.WayEnd = *value;
    return true;
}

bool WritePrintDefinition(const QString &fileName, const TKX_PrintDefinition &d, QString *error)
{
    TKX_IniFile file(fileName);
    file.WriteString(kSystem, QStringLiteral("Type"), QString::fromLatin1(kPrintDefinitionType));
    const QString pattern = LocaleSettings().ShortDateFormat;
    file.WriteInteger(kSettings, QStringLiteral("Formular"), d.Formular);
    // Stored along with the dates because reading needs the very pattern they were written in.
    file.WriteString(kSettings, QStringLiteral("ShortDateFormat"), pattern);
    file.WriteString(kSettings, QStringLiteral("Datei"), d.Datei);
    file.WriteInteger(kSettings, QStringLiteral("Stunde"), d.Stunde);
    file.WriteString(kSettings, QStringLiteral("DatumVon"), FormatDateTime(pattern, std::floor(d.DatumVon)));
    file.WriteString(kSettings, QStringLiteral("DatumBis"), FormatDateTime(pattern, std::floor(d.DatumBis)));
    file.WriteString(kSettings, QStringLiteral("ZeitVon"), TimeToStr(TimeOfDay(d.ZeitVon)));
    file.WriteString(kSettings, QStringLiteral("ZeitBis"), TimeToStr(TimeOfDay(d.ZeitBis)));
    file.WriteInteger(kSettings, QStringLiteral("Monate"), d.Monate);
    file.WriteInteger(kSettings, QStringLiteral("SkalierungNeu"), d.Skalierung);
    file.WriteInteger(kSettings, QStringLiteral("DarstellungNeu"), d.Darstellung);
    file.WriteBool(kSettings, QStringLiteral("Linien"), d.Linien);
    file.WriteBool(kSettings, QStringLiteral("FitToPage"), d.FitToPage);
    file.WriteBool(kSettings, QStringLiteral("FooterAfterLastRow"), d.FooterAfterLastRow);
    file.WriteBool(kSettings, QStringLiteral("PrintActiveLayer"), d.PrintActiveLayer);
    file.WriteBool(kSettings, QStringLiteral("OptColWidth"), d.OptColWidth);
    file.WriteBool(kSettings, QStringLiteral("ActView"), d.ActView);
    WritePrinterKeys(file, d);
    file.WriteString(kSettings, QStringLiteral("WayStart"), FloatToStr(d.WayStart));
    file.WriteString(kSettings, QStringLiteral("WayEnd"), FloatToStr(d.WayEnd));
    return SaveFile(file, error);
}

bool WritePrintDefinitionPrinter(const QString &fileName, const TKX_PrintDefinition &definition, QString *error)
{
    TKX_IniFile file(fileName);
    // The type is not added here, so a file holding nothing but these keys is refused by
    // ReadPrintDefinition.
    WritePrinterKeys(file, definition);
    return SaveFile(file, error);
}

QString PrintDefinitionWriteFailedText(const QString &fileName)
{
    return QStringLiteral("Kann nicht in Datei <%1> schreiben. Möglicherweise haben Sie nicht genügend Benutzerrechte!")
        .arg(fileName);
}
