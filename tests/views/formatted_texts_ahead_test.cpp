#include "views/formatted_texts_ahead.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Formatted texts as a file stores them: a shared header, line breaks, a non-breaking space, a
// code-page character, a text that shows nothing, a text without header.
QString StoredRtf(int i)
{
    static const QString header =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}|\\f0\\fs16 ");
    switch (i % 5) {
    case 0:
        return header + QStringLiteral("Vorgang %1\\par|}").arg(i);
    case 1:
        return header + QStringLiteral("Zeile 1\\par Zeile\\~%1\\par}").arg(i);
    case 2:
        return header + QStringLiteral("Stra\\'dfe %1\\line Ecke\\par}").arg(i);
    case 3:
        return header + QStringLiteral(" \\par}");
    default:
        return QStringLiteral("{\\rtf1\\ansi Kurz %1\\par}").arg(i);
    }
}

class FormattedTextsAhead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto column = std::make_unique<TKX_ProfilField>(&m_profile);
        column->SetIntName(QStringLiteral("Notiz"));
        column->SetName(QStringLiteral("Notiz"));
        column->SetDataType(6);
        m_profile.AddField(std::move(column));
    }
    // Values of lists of their own, each holding the stored text of its index.
    std::vector<std::unique_ptr<TKX_CalendarFieldList>> Values(int count)
    {
        std::vector<std::unique_ptr<TKX_CalendarFieldList>> lists;
        for (int i = 0; i < count; ++i) {
            lists.push_back(std::make_unique<TKX_CalendarFieldList>());
            lists.back()->CreateFromProfile(&m_profile);
            lists.back()->At(0)->SetStoredValue(StoredRtf(i));
        }
        return lists;
    }
    TKX_ProfilDef m_profile;
};

// The texts made on other threads are those each value makes when first asked, also for values
// whose RTF changed or whose texts were asked for between adding and finishing. Without helper
// threads nothing is made ahead and the values show the same.
TEST_F(FormattedTextsAhead, ValuesShowWhatTheyShowWhenTheyMakeTheirTextsThemselves)
{
    for (int helpers : {0, 1, 3}) {
        SCOPED_TRACE(helpers);
        constexpr int kCount = 300;
        auto ahead = Values(kCount);
        auto own = Values(kCount);
        TKX_WorkPool pool(helpers);
        TKX_FormattedTextsAhead texts(pool);
        for (auto &list : ahead)
            texts.Add(*list->At(0));
        // Changed after adding: a new RTF, a plain text; asked for already.
        for (auto *lists : {&ahead, &own}) {
            (*lists)[7]->At(0)->SetStoredValue(StoredRtf(1000));
            (*lists)[8]->At(0)->SetValue(QStringLiteral("Beton"));
            (void)(*lists)[9]->At(0)->PlainText();
        }
        EXPECT_EQ(texts.Start(), helpers > 0);
        const int handed = texts.Finish();
        EXPECT_EQ(handed, helpers > 0 ? kCount : 0);
        EXPECT_EQ(texts.Finish(), 0) << "a batch is handed once";
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            const TKX_CalendarField &value = *ahead[i]->At(0);
            const TKX_CalendarField &reference = *own[i]->At(0);
            // The value whose RTF changed after it was added makes its texts itself.
            if (helpers > 0) {
                EXPECT_EQ(value.RtfToTakeOut().isEmpty(), i != 7);
            }
            EXPECT_EQ(value.PlainText(), reference.PlainText());
            EXPECT_EQ(value.RichText(), reference.RichText());
            EXPECT_EQ(value.Value(), reference.Value());
        }
        EXPECT_EQ(ahead[2]->At(0)->RichText(), QStringLiteral("Straße 2\r\nEcke"));
        EXPECT_EQ(ahead[7]->At(0)->PlainText(), QStringLiteral("Vorgang 1000"));
    }
}

// A value takes the texts handed to it only while its texts are still to be made from that very
// RTF; a batch too small to hand over leaves the values to make their texts themselves.
TEST_F(FormattedTextsAhead, AValueTakesHandedTextsOnlyOfItsOwnRtf)
{
    auto lists = Values(4);
    TKX_CalendarField &value = *lists[0]->At(0);
    const QString rtf = value.RtfToTakeOut();
    ASSERT_EQ(rtf, QString(StoredRtf(0)).replace(u'|', QStringLiteral("\r\n")));
    struct Case {
        const char *name;
        QString rtf;
        bool taken;
    };
    const Case cases[] = {
        {"another text", rtf.left(rtf.size() - 1) + QStringLiteral("x}"), false},
        {"a longer text", rtf + QStringLiteral(" "), false},
        {"the head alone", rtf.left(40), false},
        {"its own", rtf, true},
        {"its own, once more", rtf, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        value.TakeRtfTexts(c.rtf, QStringLiteral("Hand\xa0über\u2029Zeile %1").arg(c.name));
        if (c.taken) {
            EXPECT_EQ(value.RichText(), QStringLiteral("Hand über\r\nZeile %1").arg(c.name));
        } else if (value.RtfToTakeOut().isEmpty()) {
            EXPECT_NE(value.RichText(), QStringLiteral("Hand über\r\nZeile %1").arg(c.name));
        }
    }
    EXPECT_EQ(value.PlainText(), QStringLiteral("Hand über Zeile its own"));

    TKX_FormattedTextsAhead few;
    for (int i = 1; i < 4; ++i)
        few.Add(*lists[i]->At(0));
    EXPECT_FALSE(few.Start());
    EXPECT_EQ(few.Finish(), 0);
    EXPECT_FALSE(lists[1]->At(0)->RtfToTakeOut().isEmpty()) << "left to make its texts itself";
    EXPECT_EQ(lists[1]->At(0)->RichText(), QStringLiteral("Zeile 1\r\nZeile 1"));
}

} // namespace
