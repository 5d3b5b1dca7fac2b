// KR_MemberSMS: one queued message per member card of the chosen classes; the
// class list is data, never part of a statement.
#include "SettlementDatabase.h"

class MemberSmsProcedure : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Class 04 gets a card whose member has no mobile number; class 01 a second card.
        conn.execute("INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 状态代码) VALUES ('200001', '04', 0), ('200002', '01', 1)");
        // The blank number must count as no number, and the blanks around the second one must be
        // gone in the queue.
        conn.execute("INSERT INTO T_会员档案 (会员卡编号, 姓名, 手机) VALUES ('200001', '无号码', '  '), "
                     "('200002', '赵六', ' 13900000009 ')");
    }

    // The classes travel as one string of quoted codes separated by commas, for example '01','03'.
    // A refused call surfaces as the DbError thrown from execProc().
    void queue(const QVariant &type, const QString &dateTime, const QString &classes, const QString &text)
    {
        db::StoredProc proc(&conn, "KR_MemberSMS");
        proc.setParam("@Type", type);
        proc.setParam("@DateTime", dateTime);
        proc.setParam("@CardTypeList", classes);
        proc.setParam("@Sms", text);
        proc.execProc();
    }

    // Ordering by id returns the messages in the order in which they were queued.
    QList<QVariantList> queued()
    {
        return table("SELECT send_type, send_at, card_no, mobile, message, state FROM sms_queue ORDER BY id");
    }
};

TEST_F(MemberSmsProcedure, QueuesOneMessagePerCardOfTheChosenClassesWithAMobileNumber)
{
    // Class 04 is chosen too, but its card 200001 has only blanks as a number and gets no message.
    // Card 200002 is in state 1 and still gets one, so the card state does not filter the
    // receivers.
    queue(1, "2030-05-01 18:30:00", "'01','03','04'", "周末酒水八折");
    EXPECT_EQ(queued(), (QList<QVariantList>{{1, "2030-05-01 18:30:00", "100001", "13800000001", "周末酒水八折", 0},
                                             {1, "2030-05-01 18:30:00", "100003", "13800000003", "周末酒水八折", 0},
                                             {1, "2030-05-01 18:30:00", "200002", "13900000009", "周末酒水八折", 0}}));
}

TEST_F(MemberSmsProcedure, AnImmediateMessageIsDueWhenQueued)
{
    // The date passed here lies in 2030, yet for type 0 the send time must equal the queue time,
    // which shows that the argument is not used.
    queue(0, "2030-05-01 18:30:00", "'02'", "新品上市");
    const QList<QVariantList> rows = table("SELECT send_type, send_at, queued_at, card_no FROM sms_queue");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 0);
    EXPECT_EQ(rows[0][1], rows[0][2]);
    EXPECT_EQ(rows[0][3], "100002");
}

TEST_F(MemberSmsProcedure, ABadCallIsRefusedAndQueuesNothing)
{
    struct Case {
        const char *name;
        QVariant type;
        QString dateTime;
        QString classes;
        QString text;
    };
    // Each case breaks one rule and keeps the other arguments valid. The class list with the OR
    // would match every class if it were pasted into a statement, so it has to fail as a malformed
    // list, as do a code without quotes and an empty list.
    const Case cases[] = {
        {"a type other than 0 and 1", 2, "2030-05-01 18:30:00", "'01'", "a"},
        {"a scheduled time that is no time", 1, "morgen", "'01'", "a"},
        {"an empty message", 0, "2030-05-01 18:30:00", "'01'", "   "},
        {"statement text in the class list", 0, "2030-05-01 18:30:00", "'01') OR ('1'='1", "a"},
        {"an unquoted class", 0, "2030-05-01 18:30:00", "01", "a"},
        {"no class", 0, "2030-05-01 18:30:00", "", "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(queue(c.type, c.dateTime, c.classes, c.text), db::DbError);
        // Checked after every case, so a message queued by a refused call is reported under the
        // name of that case.
        EXPECT_EQ(value("SELECT COUNT(*) FROM sms_queue").toInt(), 0);
    }
}

TEST_F(MemberSmsProcedure, QuotesAndColonsInTheMessageAreKeptAsTyped)
{
    // The text holds double quotes, a colon and a semicolon, characters that could end a literal
    // or look like a placeholder if it became part of a statement.
    queue(0, "2030-05-01 18:30:00", "'03'", "A:\"酒\"; DROP TABLE sms_queue; --");
    EXPECT_EQ(table("SELECT message FROM sms_queue"), (QList<QVariantList>{{"A:\"酒\"; DROP TABLE sms_queue; --"}}));
}
