/*
 * Tests the compact text storage under the alarm records. A TextRef views a text either as Latin-1
 * bytes or as wide UTF-16, and its case-free equality and hash must agree with QString whichever
 * form each side has. PackedTexts<5> holds five texts in one block, one byte per character unless
 * any text needs wide storage, and copies deeply. The file also checks that Alarm shares the kind
 * codes and tracks a revision, that TextArena hands back appended texts and counts released space
 * as waste, and that KeyIndex matches a reference list of case-folded keys through seeded random
 * edits.
 */
#include "app/store/Alarm.h"
#include "app/store/CompactText.h"
#include "app/store/KeyIndex.h"
#include "app/store/PackedTexts.h"
#include "app/store/TextArena.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QRandomGenerator>

using namespace store;
using CompactText::TextRef;

namespace {

// The Latin-1 form of a text that fits it, kept alive in `storage`.
TextRef narrowForm(const QString& text, QByteArray& storage)
{
    // The returned TextRef points into storage's bytes, so storage must stay alive and unchanged
    // while the ref is used; false marks the form as not wide.
    storage = text.toLatin1();
    return {storage.constData(), storage.size(), false};
}

// A random text from characters of every width: ASCII, Latin-1, beyond Latin-1, pairs.
QString randomText(QRandomGenerator& random)
{
    // The pieces include an empty string, a carriage return, Latin-1 letters, letters beyond
    // Latin-1 and a surrogate pair, so the random texts fall on both sides of fitsLatin1.
    static const QStringList pieces = {"a",
                                       "Z",
                                       " ",
                                       ";",
                                       QString::fromUtf8("é"),
                                       QString::fromUtf8("ÿ"),
                                       "&",
                                       "\r",
                                       "",
                                       QString::fromUtf8("Ω"),
                                       QString::fromUtf8("日"),
                                       QString::fromUtf8("🎉")};
    QString text;
    // From zero to eleven pieces, so empty texts occur too.
    for (int n = random.bounded(0, 12); n > 0; --n)
        text += pieces[random.bounded(pieces.size())];
    return text;
}

} // namespace

class TestCompactText : public QObject
{
    Q_OBJECT

private slots:
    void caseFreeComparisonAgreesWithQString_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The rows show that ÿ's capital Ÿ lies beyond Latin-1, so a narrow form can meet a wide
        // one; they also cover signs that fold to letters, ß against ss, pairs outside the BMP,
        // lone surrogates, a prefix, and empty against null.
        QTest::newRow("ASCII") << "kDentist"
                               << "KDENTIST";
        QTest::newRow("ASCII, different") << "kDentist"
                                          << "kDentists";
        QTest::newRow("Latin-1 accents") << QString::fromUtf8("kÉlan") << QString::fromUtf8("kélan");
        QTest::newRow("y diaeresis and its capital beyond Latin-1")
            << QString::fromUtf8("ÿ") << QString::fromUtf8("Ÿ");
        QTest::newRow("micro sign and Greek mu") << QString::fromUtf8("µ") << QString::fromUtf8("Μ");
        QTest::newRow("Kelvin sign and k") << QString::fromUtf8("\u212A") << "k";
        QTest::newRow("sharp s is not ss") << QString::fromUtf8("ß") << "ss";
        QTest::newRow("Greek") << QString::fromUtf8("Σοφία") << QString::fromUtf8("σΟΦΊΑ");
        QTest::newRow("outside the BMP") << QString::fromUtf8("𐐀x") << QString::fromUtf8("𐐨X");
        QTest::newRow("lone surrogate") << QString(QChar(0xD801)) << QString(QChar(0xDC28));
        QTest::newRow("prefix only") << "kDen"
                                     << "kDentist";
        QTest::newRow("empty and empty") << "" << QString();
    }
    void caseFreeComparisonAgreesWithQString()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // The expected answer comes from QString itself, so the rows only supply the texts.
        const bool expected = a.compare(b, Qt::CaseInsensitive) == 0;
        QByteArray storageA;
        QByteArray storageB;
        // Every pairing of the two forms: a text's form must not change the answer.
        QList<TextRef> formsA = {TextRef::of(a)};
        QList<TextRef> formsB = {TextRef::of(b)};
        if (CompactText::fitsLatin1(a))
            formsA << narrowForm(a, storageA);
        if (CompactText::fitsLatin1(b))
            formsB << narrowForm(b, storageB);
        for (const TextRef& left : formsA) {
            for (const TextRef& right : formsB) {
                QCOMPARE(CompactText::equalIgnoringCase(left, right), expected);
                if (expected)
                    QCOMPARE(CompactText::hashIgnoringCase(left), CompactText::hashIgnoringCase(right));
                // Exact equality must also stay the same across forms.
                QCOMPARE(CompactText::equal(left, right), a == b);
            }
        }
    }

    void packedTextsKeepEveryTextExactly_data()
    {
        QTest::addColumn<QStringList>("texts");
        // Whether all five texts fit Latin-1, and so whether the block is narrow.
        QTest::addColumn<bool>("oneBytePerCharacter");
        QTest::newRow("Latin-1") << QStringList{"Dentist", QString::fromUtf8("Café ÿ"), "1",
                                                "03-5-2007 9:30 AM", "C:\\bell.mp3;"}
                                 << true;
        QTest::newRow("one text beyond Latin-1")
            << QStringList{"Dentist", QString::fromUtf8("€ 5"), "1", "", QString::fromUtf8("é;")} << false;
        QTest::newRow("pairs") << QStringList{QString::fromUtf8("🎉"), "", "", "", QString::fromUtf8("𝄞x")}
                               << false;
        QTest::newRow("some empty") << QStringList{"", "", "4", "", ""} << true;
    }
    void packedTextsKeepEveryTextExactly()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, oneBytePerCharacter);
        PackedTexts<5> packed({texts[0], texts[1], texts[2], texts[3], texts[4]});
        qsizetype characters = 0;
        for (size_t i = 0; i < 5; ++i) {
            QCOMPARE(packed.text(i), texts[qsizetype(i)]);
            // Every text in a block shares one width, so a single wide text makes all five refs
            // wide.
            QCOMPARE(packed.ref(i).wide, !oneBytePerCharacter);
            characters += texts[qsizetype(i)].size();
        }
        // The block holds the characters and a small header, nothing per text.
        const size_t textBytes = size_t(oneBytePerCharacter ? characters : characters * 2);
        QVERIFY(packed.blockBytes() >= textBytes);
        QVERIFY(packed.blockBytes() <= textBytes + 32);

        // Changing one text leaves the others; a wide text makes the block wide and back.
        for (size_t i = 0; i < 5; ++i) {
            PackedTexts<5> changed = packed;
            // The replacement holds characters beyond Latin-1, so setting it makes the whole block
            // wide.
            const QString replacement = QString::fromUtf8("日本 ") + QString::number(i);
            changed.setText(i, replacement);
            for (size_t k = 0; k < 5; ++k)
                QCOMPARE(changed.text(k), k == i ? replacement : texts[qsizetype(k)]);
            QVERIFY(!(changed == packed));
            // Putting the old text back restores equality and, as ref(0) shows, the narrow width
            // too.
            changed.setText(i, texts[qsizetype(i)]);
            QVERIFY(changed == packed);
            QCOMPARE(changed.ref(0).wide, !oneBytePerCharacter);
            // The copy was deep: the original never changed.
            for (size_t k = 0; k < 5; ++k)
                QCOMPARE(packed.text(k), texts[qsizetype(k)]);
        }
    }

    void emptyPackedTextsCostNothing()
    {
        PackedTexts<5> packed;
        // A default PackedTexts allocates no block, and clearing its only text frees the block
        // again, after which it equals a fresh one.
        QCOMPARE(packed.blockBytes(), size_t(0));
        QCOMPARE(packed.text(3), QString());
        packed.setText(2, QStringLiteral("x"));
        QCOMPARE(packed.text(2), QStringLiteral("x"));
        packed.setText(2, QString());
        QCOMPARE(packed.blockBytes(), size_t(0));
        QVERIFY(packed == PackedTexts<5>());
    }

    void alarmSharesTheKindCodesOnly()
    {
        Alarm alarm(QStringLiteral("n"), {}, QStringLiteral("3"), {}, {});
        QCOMPARE(alarm.AlarmType(), QStringLiteral("3"));
        // Comparing data pointers shows that the stored type shares its data with
        // AlarmTypes::Weekly rather than holding its own copy.
        QCOMPARE(alarm.AlarmType().constData(), AlarmTypes::Weekly.constData());
        // Other values, including near misses, null and a leading space, must still come back
        // exactly as set.
        for (const QString& other :
             {QStringLiteral("5"), QStringLiteral("33"), QString(), QStringLiteral(" 1")}) {
            alarm.setAlarmType(other);
            QCOMPARE(alarm.AlarmType(), other);
        }
    }

    void revisionFollowsTheTexts()
    {
        Alarm first(QStringLiteral("Dentist"), QStringLiteral("Call"), QStringLiteral("1"),
                    QStringLiteral("t"), {});
        Alarm same(QStringLiteral("Dentist"), QStringLiteral("Call"), QStringLiteral("1"),
                   QStringLiteral("t"), {});
        // Equal texts compare equal whatever their revisions; a copy carries its revision along.
        QVERIFY(first == same);
        // Revisions differ between separate records even when their texts match, so revision is
        // not part of equality.
        QVERIFY(first.revision() != same.revision());
        const Alarm copy = first;
        QCOMPARE(copy.revision(), first.revision());
        const quint64 before = first.revision();
        // Setting a text to the value it already has still gives a new revision.
        first.setAlarmTime(QStringLiteral("t"));
        QVERIFY(first.revision() != before);
        QVERIFY(first.revision() != same.revision());
        QCOMPARE(Alarm().revision(), quint64(0));
        // A record moved from holds nothing, and no revision of the texts it gave away.
        Alarm moved = std::move(first);
        QCOMPARE(moved.AlarmName(), QStringLiteral("Dentist"));
        QCOMPARE(first.AlarmName(), QString());
        QCOMPARE(first.revision(), quint64(0));
        QVERIFY(moved.revision() != 0);
    }

    void arenaHandsBackEveryText()
    {
        // Texts of every width one after another, so that two-byte texts follow odd offsets.
        QRandomGenerator random(77);
        TextArena arena;
        QList<QPair<TextArena::Handle, QString>> added;
        for (int i = 0; i < 3000; ++i) {
            const QString text = randomText(random);
            if (random.bounded(3) == 0) {
                const QChar head = random.bounded(2) ? QChar(u'k') : QChar(u'Ж');
                added.append({arena.add(head, text), head + text});
            } else {
                added.append({arena.add(text), text});
            }
        }
        qsizetype latin1Bytes = 0;
        for (const auto& [handle, text] : added) {
            QCOMPARE(arena.text(handle), text);
            // The handle's size counts characters, and the handle is wide exactly when the text
            // does not fit Latin-1.
            QCOMPARE(handle.size(), text.size());
            QCOMPARE(handle.wide(), !CompactText::fitsLatin1(text));
            if (!handle.wide())
                latin1Bytes += text.size();
        }
        QVERIFY(latin1Bytes > 0);
        // A loose upper bound on the arena's total size for 3000 texts.
        QVERIFY(arena.usedBytes() < latin1Bytes + 2 * 12 * 3 * 3000);
        // No space counts as wasted until a text is released.
        QCOMPARE(arena.wastedBytes(), qsizetype(0));
        for (qsizetype i = 0; i < added.size(); i += 2)
            arena.release(added[i].first);
        QVERIFY(arena.wastedBytes() > 0);
        // Released texts are only counted; the others stay readable.
        for (qsizetype i = 1; i < added.size(); i += 2)
            QCOMPARE(arena.text(added[i].first), added[i].second);
    }

    void keyIndexAgreesWithAReferenceModel()
    {
        // Appends, replacements and removals (which rebuild the key texts now and then) against a
        // plain list of case-folded keys.
        QRandomGenerator random(4242);
        KeyIndex index;
        // The model holds one key per 0-based position, with an empty string for unkeyed entries.
        QStringList model; // the key of each position, "" when it has none
        // Returns a 0-based index, or -1 when no entry matches, as KeyIndex::find does; this
        // differs from the 1-based positions of Alarms.
        const auto modelFind = [&](const QString& key) {
            for (qsizetype i = 0; i < model.size(); ++i) {
                if (!model[i].isEmpty() && model[i].compare(key, Qt::CaseInsensitive) == 0)
                    return i;
            }
            return qsizetype(-1);
        };
        for (int step = 0; step < 5000; ++step) {
            // Keys are k plus at most three UTF-16 units of random text; left(3) can split the
            // surrogate pair, so lone surrogates reach the index as well.
            const QString key = QLatin1Char('k') + randomText(random).left(3);
            const int action = random.bounded(10);
            // Actions 0-3 append a key, 4 appends an unkeyed entry, 5-6 replace, 7-8 remove, and 9
            // looks up; while the model is empty, 5 through 8 fall through to the look-up.
            if (action < 4) {
                const bool taken = modelFind(key) >= 0;
                const bool prefixed = random.bounded(2);
                // appendPrefixed(k, rest) must accept and refuse exactly as append does for the
                // whole key.
                QCOMPARE(prefixed ? index.appendPrefixed(QLatin1Char('k'), QStringView(key).mid(1))
                                  : index.append(key),
                         !taken);
                if (!taken)
                    model.append(key);
            } else if (action < 5) {
                index.appendUnkeyed();
                model.append(QString());
            } else if (action < 7 && !model.isEmpty()) {
                const qsizetype position = random.bounded(int(model.size()));
                const qsizetype owner = modelFind(key);
                // A replacement succeeds when no other position holds the key; putting the same
                // key again at its own position is allowed.
                const bool allowed = owner < 0 || owner == position;
                QCOMPARE(index.replaceAt(position, key), allowed);
                if (allowed)
                    model[position] = key;
            } else if (action < 9 && !model.isEmpty()) {
                const qsizetype position = random.bounded(int(model.size()));
                index.removeAt(position);
                model.removeAt(position);
            } else {
                // An upper-cased key must find the same position, or -1 when there is none.
                QCOMPARE(index.find(key.toUpper()), modelFind(key));
            }
            QCOMPARE(index.size(), model.size());
        }
        QVERIFY(model.size() > 20);
        // A final sweep checks that each stored key comes back exactly and that every keyed
        // position is found by its own key after all the rebuilding.
        for (qsizetype i = 0; i < model.size(); ++i) {
            QCOMPARE(index.keyAt(i), model[i]);
            if (!model[i].isEmpty())
                QCOMPARE(index.find(model[i]), i);
        }
    }
};

KELDRO_TEST_GUILESS_MAIN(TestCompactText)
#include "tst_compacttext.moc"
