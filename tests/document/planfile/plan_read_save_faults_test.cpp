#include "plan_round_trip_fixture.h"

#include "foundation/clock.h"

#include <gtest/gtest.h>

// A plan read, saved, read and saved again: the second save gives the bytes of the first.
namespace
{

// Serials and note dates from the clock are the same in every read.
class SaveFaultsClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return 45700.5; }
};

QByteArray Plan(const char *version, const QByteArray &sections)
{
    return QByteArray("[System]\r\nType=Brentwick Korvina\r\nVersion=") + version +
           "\r\n\r\n[Projektkopf]\r\nDatumVon=01.03.2024\r\nDatumBis=28.06.2024\r\n\r\n" + sections;
}

} // namespace

class PlanReadSaveTest : public PlanRoundTripTest
{
protected:
    // The first save of the plan; the plan read from it and saved again must give it back.
    QByteArray FirstSave(const QByteArray &plan, std::unique_ptr<TKX_BarDocument> *kept = nullptr)
    {
        SaveFaultsClock clock;
        TKX_ClockScope scope(&clock);
        const QByteArray first = ReadAndWrite(plan, kept);
        const QByteArray again = ReadAndWrite(first);
        EXPECT_EQ(planroundtrip::Text(again).toStdString(), planroundtrip::Text(first).toStdString());
        return first;
    }
};

TEST_F(PlanReadSaveTest, SearchTextWithoutAddressesComesBack)
{
    // The address's bar does not exist: the item is not written, its search text is.
    const QByteArray first =
        FirstSave(Plan("3.0", "[AddressItems]\r\nSearchString=Maurer\r\n"
                              "BarnodeSerial0=123\r\nAddressType0=1\r\nName0=Bau\r\n\r\n"));
    EXPECT_TRUE(first.contains("\r\n[AddressItems]\r\nSearchString=Maurer\r\n\r\n"));
    EXPECT_FALSE(first.contains("Name0="));
}

TEST_F(PlanReadSaveTest, NoAddressSectionWithoutSearchTextOrAddresses)
{
    const QByteArray first =
        FirstSave(Plan("3.0", "[AddressItems]\r\nSearchString=\r\nBarnodeSerial0=123\r\n\r\n"));
    EXPECT_FALSE(first.contains("[AddressItems]"));
}

TEST_F(PlanReadSaveTest, OlderNoteKeepsItsSerial)
{
    const QByteArray first =
        FirstSave(Plan("1.0", "[Item3]\r\nBalkenVom=04.03.2024\r\nBalkenBis=05.03.2024\r\n"
                              "NotizDatum=04.03.2024\r\nNotizZeit=10:00\r\nNotizText=a\r\n\r\n"));
    EXPECT_TRUE(first.contains("\r\nNotizSerial0=45700,5\r\n"));
}
