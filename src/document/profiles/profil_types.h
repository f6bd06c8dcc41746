#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The fixed vocabulary of column profiles: link kinds, data types, alignments, profile types
// and the way column and form names are compared.

// Link kinds: the number by which a profile column is tied to a bar property. Values 0-47 are
// valid members of a link set; 43-47 have no caption.
inline constexpr int kLinkKindCount = 48;

enum TKX_ProfilLinkKind : int {
    lkNone = 0,
    lkStartDate = 1,
    lkEndDate = 2,
    lkDuration = 3,
    lkAddress = 4,
    lkCosts = 5,
    lkSettledCosts = 6,
    lkSettledPercent = 7,
    lkCoordination = 8,
    lkDurationMinutes = 9,
    lkStartTime = 10,
    lkEndTime = 11,
    lkFormattedText = 12,
    lkActivity = 13,
    lkSiGeTrade = 14,
    lkSiGeActivity = 15,
    lkSiGeHazard = 16,
    lkSiGeSolution = 17,
    lkSiGeRegulations = 18,
    lkUnterlagePlant = 24,
    lkUnterlageComponent = 25,
    lkUnterlageWork = 26,
    lkUnterlageHazard = 27,
    lkUnterlageSolution = 28,
    lkWayStart = 34,
    lkWayEnd = 35,
    lkWayLength = 36,
    lkOutputRate = 37,
    lkActualStart = 38,
    lkForecastDate = 39,
    lkReportDate = 40,
    lkDonePercent = 41,
    lkLinkInfo = 42,
    lkShownNumber = 43,
    lkSecondFixedColumn = 44,
};

// Caption of a link kind in the profile editor's pick list; empty for kinds without one.
QString LinkKindCaption(int kind);
// The captions of kinds 0-42 in pick-list order.
QStringList LinkKindCaptions();
// True for the kinds whose columns cannot be deleted by name (1-3, 9-11, 14-17, 24-28, 42).
bool IsFixedLinkKind(int kind);

// Data types of a column. 7 stands only for a stored number outside 0-6.
enum TKX_ProfilDataType : int {
    pdtText = 0,
    pdtInteger = 1,
    pdtNumber = 2,
    pdtDate = 3,
    pdtGraphic = 4,
    pdtTime = 5,
    pdtFormattedText = 6,
    pdtUnknown = 7,
};
QString DataTypeCaption(int dataType);

// Alignment indexes of a column as the file stores them (the alignment bits are converted by
// AlignmentToIndex / IndexToAlignment).
QString AlignmentIndexCaption(int index);
// "links vom Balkenplan" (0) and "rechts vom Balkenplan" (1).
QString FieldPosCaption(int fieldPos);

// Profile types.
inline constexpr const char *kPtZivizav = "PT_ZIVIZAV";
inline constexpr const char *kPtSige = "PT_SIGE";
inline constexpr const char *kPtUnter = "PT_UNTER";
inline constexpr const char *kPtProjekt = "PT_PROJEKT";
inline constexpr const char *kPtMsp = "PT_MSP";
inline constexpr const char *kPtUser = "PT_USER";
inline constexpr const char *kPtTimeSpace = "PT_TIMESPACE";
inline constexpr const char *kPtUnknown = "PT_UNKNOWN";

// The seven profile types in index order (0-6).
QStringList ProfilTypeNames();
// Caption of a type name (compared exactly); "Benutzerspezifisch" for a name not in the list.
QString GetProfilTypeCaption(const QString &type);
// Index 0-6 of a type name (compared exactly), 0 for a name not in the list.
int ProfilTypeIndex(const QString &type);
// The 16x16 icon of a type name; a null image for a type that has none (PT_USER, unknown
// names). Icons exist for the six plan types and PT_UNKNOWN.
QImage ProfilTypeIcon(const QString &type);

// Column and form names compared without regard to case as the program always has: only the
// letters a-z are folded, umlauts and all other characters must match exactly.
bool SameNameIgnoringCase(const QString &a, const QString &b);
QString UpperAscii(const QString &text);

// A folder as the profile classes keep it: stored backslashes made "/", and ending with "/"
// unless empty.
QString ProfileFolderPath(const QString &folder);

// The major number of a version text ("2.0" gives 2); -1 when the text starts with no digit.
int MajorVersion(const QString &version);

// Free text as one line of a profile file: every line break becomes a blank, so that typed
// text can never start a key or section of its own.
QString OneLineText(const QString &text);
