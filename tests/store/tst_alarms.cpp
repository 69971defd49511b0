/*
 * Tests the keyed alarm collection and the parsing of notify lists. Alarms keeps records at
 * 1-based positions, and each record may carry a key; keys are compared without letter case and
 * can be used for look-up and removal, while unkeyed records are reached by position only. A
 * seeded random run checks adds, removals and look-ups against a plain list that uses case-folded
 * keys. The NotifyList tests cover splitting a ';'-separated list, sorting its entries into sound
 * files and destinations, joining a list back, and splitting an SMS destination.
 */
#include "app/store/Alarms.h"
#include "app/store/NotifyList.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>

using namespace store;

namespace {

// Record names in the order the collection iterates them, which is position order, so removals can
// be checked as whole lists.
QStringList names(const Alarms& alarms)
{
    QStringList result;
    for (const AlarmPtr& alarm : alarms)
        result << alarm->AlarmName();
    return result;
}

// Adds a record with fixed type and time and a message made from the name, keyed by
// reminderKey(name); returns the collection's status so callers can check for duplicates.
AlarmsStatus addNamed(Alarms& alarms, const QString& name)
{
    return alarms.Add(name, QStringLiteral("message of ") + name, QStringLiteral("1"),
                      QStringLiteral("03-5-2007 9:30 AM"), QString(), reminderKey(name));
}

} // namespace

class TestAlarms : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs names that differ only in letter case, including accented, Greek and Cyrillic
    // letters, so key matching has to fold more than ASCII.
    void keysIgnoreLetterCase_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("ASCII") << "Dentist"
                               << "dentist";
        QTest::newRow("accented") << QString::fromUtf8("Élan") << QString::fromUtf8("éLAN");
        QTest::newRow("Greek") << QString::fromUtf8("Σοφία") << QString::fromUtf8("σΟΦΊΑ");
        QTest::newRow("Cyrillic") << QString::fromUtf8("Врач") << QString::fromUtf8("вРАЧ");
    }
    void keysIgnoreLetterCase()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Alarms alarms;
        QCOMPARE(addNamed(alarms, first), AlarmsStatus::Ok);
        // The second add is refused because its key matches the first ignoring case; the stored
        // record keeps the first spelling, and a look-up with the second key still finds it.
        QCOMPARE(addNamed(alarms, second), AlarmsStatus::DuplicateKey);
        QCOMPARE(alarms.Count(), 1);
        QCOMPARE(alarms.Item(reminderKey(second))->AlarmName(), first);
    }

    void addCopiesTheFieldsAndHandsOutTheStoredRecord()
    {
        Alarms alarms;
        Alarm fields(QStringLiteral("Dentist"), QStringLiteral("Call"), QStringLiteral("1"),
                     QStringLiteral("03-5-2007 9:30 AM"), QStringLiteral("C:\\bell.mp3;"));
        AlarmPtr added;
        // The out-pointer receives the stored record, which compares equal to the fields passed
        // in.
        QCOMPARE(alarms.Add(fields, reminderKey(fields.AlarmName()), &added), AlarmsStatus::Ok);
        QCOMPARE(*added, fields);
        // Changing the local fields after Add leaves the stored description as it was, so Add
        // stored its own copy.
        fields.setAlarmDescription(QStringLiteral("changed after Add"));
        QCOMPARE(alarms.Item(1)->AlarmDescription(), QStringLiteral("Call"));
        // Writing through Item changes the stored record; the key does not follow the name.
        alarms.Item(QStringLiteral("KDENTIST"))->setAlarmName(QStringLiteral("Doctor"));
        QCOMPARE(alarms.Item(1)->AlarmName(), QStringLiteral("Doctor"));
        QVERIFY(alarms.Item(QStringLiteral("kDentist")));
        QVERIFY(!alarms.Item(QStringLiteral("kDoctor")));
    }

    void recordsWithoutKeyAreReachedByPositionOnly()
    {
        Alarms alarms;
        // Leaving out the key argument and passing an empty QString both give an unkeyed record,
        // so the same name can be added twice and both adds return Ok.
        QCOMPARE(alarms.Add(QStringLiteral("Loose"), {}, QStringLiteral("2"), {}, {}), AlarmsStatus::Ok);
        QCOMPARE(alarms.Add(QStringLiteral("Loose"), {}, QStringLiteral("2"), {}, {}, QString()),
                 AlarmsStatus::Ok);
        QCOMPARE(alarms.Count(), 2);
        QVERIFY(!alarms.Item(QStringLiteral("kLoose")));
        QCOMPARE(alarms.Item(2)->AlarmName(), QStringLiteral("Loose"));
        // A keyed add under the same name is accepted because unkeyed records hold no key; it
        // lands at position 3, and its key is found with any letter case.
        QCOMPARE(addNamed(alarms, QStringLiteral("Loose")), AlarmsStatus::Ok);
        QCOMPARE(alarms.positionOf(QStringLiteral("kloose")), 3);
    }

    void removeClosesTheGapAndKeepsKeysRight()
    {
        Alarms alarms;
        for (const char* name : {"One", "Two", "Three", "Four"})
            QCOMPARE(addNamed(alarms, QString::fromLatin1(name)), AlarmsStatus::Ok);
        // Removing position 2 shifts later records down by one, and key look-ups report the new
        // positions, so kFour moves from 4 to 3.
        QCOMPARE(alarms.Remove(2), AlarmsStatus::Ok);
        QCOMPARE(names(alarms), QStringList({"One", "Three", "Four"}));
        QCOMPARE(alarms.Item(2)->AlarmName(), QStringLiteral("Three"));
        QCOMPARE(alarms.positionOf(QStringLiteral("kFour")), 3);
        // Removal by key also ignores case.
        QCOMPARE(alarms.Remove(QStringLiteral("KTHREE")), AlarmsStatus::Ok);
        QCOMPARE(names(alarms), QStringList({"One", "Four"}));
        QCOMPARE(alarms.Item(QStringLiteral("kfour"))->AlarmName(), QStringLiteral("Four"));
        // A removed name can be filed again.
        QCOMPARE(addNamed(alarms, QStringLiteral("three")), AlarmsStatus::Ok);
        QCOMPARE(alarms.positionOf(QStringLiteral("kThree")), 3);
    }

    void missingElementsChangeNothing_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("key");
        // Positions are 1-based, so 0 is missing, as are 3 (only two records exist) and -1; "One"
        // is missing because keys carry their k, and the name alone is not a key.
        QTest::newRow("position 0") << 0 << QString();
        QTest::newRow("position past the end") << 3 << QString();
        QTest::newRow("negative position") << -1 << QString();
        QTest::newRow("unknown key") << 0 << "kNobody";
        QTest::newRow("name without its k") << 0 << "One";
    }
    void missingElementsChangeNothing()
    {
        QFETCH(int, position);
        QFETCH(QString, key);
        Alarms alarms;
        addNamed(alarms, QStringLiteral("One"));
        addNamed(alarms, QStringLiteral("Two"));
        // An empty key column selects the by-position look-up; any other row looks up by key.
        if (key.isEmpty()) {
            QVERIFY(!alarms.Item(position));
            QCOMPARE(alarms.Remove(position), AlarmsStatus::NoSuchElement);
        } else {
            QVERIFY(!alarms.Item(key));
            QCOMPARE(alarms.Remove(key), AlarmsStatus::NoSuchElement);
        }
        // A failed look-up or removal must leave both records in their places.
        QCOMPARE(names(alarms), QStringList({"One", "Two"}));
    }

    void agreesWithAReferenceModel()
    {
        // Random adds, look-ups and removals against a plain list with case-folded keys.
        const QStringList alphabet = {"a",
                                      "B",
                                      "c",
                                      "D",
                                      QString::fromUtf8("é"),
                                      QString::fromUtf8("É"),
                                      QString::fromUtf8("Σ"),
                                      QString::fromUtf8("σ"),
                                      QString::fromUtf8("𝐀"),
                                      " ",
                                      "k",
                                      "K"};
        // A fixed seed makes every run take the same steps, so a failure can be repeated.
        QRandomGenerator random(1234);
        Alarms alarms;
        QList<QPair<QString, QString>> model; // name, folded key ("" when unkeyed)
        // Returns the 1-based position of the first keyed entry whose folded key matches, or 0
        // when none does; this follows the convention of positionOf and is also the truth value
        // the removal branch tests.
        const auto modelFind = [&](const QString& key) {
            for (qsizetype i = 0; i < model.size(); ++i) {
                if (!model[i].second.isEmpty() && model[i].second == key.toCaseFolded())
                    return i + 1;
            }
            return qsizetype(0);
        };
        for (int step = 0; step < 6000; ++step) {
            QString name;
            // Names of one to three alphabet pieces, so duplicates under folding are frequent.
            for (int n = random.bounded(1, 4); n > 0; --n)
                name += alphabet[random.bounded(alphabet.size())];
            // Actions 0-4 add, 5-6 remove by position, 7 removes by key, 8-9 look up; while the
            // model is empty, 5 and 6 fall through to the removal by key.
            const int action = random.bounded(10);
            if (action < 5) {
                // About one add in eight is unkeyed, and an unkeyed add can never be a duplicate.
                const bool keyed = random.bounded(8) != 0;
                const QString key = keyed ? reminderKey(name) : QString();
                const bool duplicate = keyed && modelFind(key) != 0;
                // Filed by its key text, or under "k" + name without one.
                const AlarmsStatus status = keyed && random.bounded(2)
                                                ? alarms.AddUnderNameKey(Alarm(name, {}, {}, {}, {}))
                                                : alarms.Add(name, {}, {}, {}, {}, key);
                QCOMPARE(status, duplicate ? AlarmsStatus::DuplicateKey : AlarmsStatus::Ok);
                if (!duplicate)
                    model.append({name, key.toCaseFolded()});
            } else if (action < 7 && !model.isEmpty()) {
                // Picks a 1-based position within the current count.
                const int position = random.bounded(int(model.size())) + 1;
                QCOMPARE(alarms.Remove(position), AlarmsStatus::Ok);
                model.removeAt(position - 1);
            } else if (action < 8) {
                const QString key = reminderKey(name);
                const qsizetype expected = modelFind(key);
                QCOMPARE(alarms.Remove(key), expected ? AlarmsStatus::Ok : AlarmsStatus::NoSuchElement);
                if (expected)
                    model.removeAt(expected - 1);
            } else {
                // Half the look-ups use an upper-cased key to show that positionOf and Item ignore
                // case.
                const QString key = random.bounded(2) ? reminderKey(name).toUpper() : reminderKey(name);
                const qsizetype expected = modelFind(key);
                QCOMPARE(alarms.positionOf(key), expected);
                if (expected)
                    QCOMPARE(alarms.Item(key)->AlarmName(), model[expected - 1].first);
            }
            // The counts must agree after every step, not only at the end.
            QCOMPARE(alarms.Count(), int(model.size()));
        }
        // Guards against a run so dominated by removals that the comparison proved little.
        QVERIFY(alarms.Count() > 20);
    }

    void notifyEntries_data()
    {
        // Each row gives a notify text, the entries expected from it, and the subset expected to
        // count as sound files.
        QTest::addColumn<QString>("notify");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("sounds");
        QTest::newRow("empty") << "" << QStringList() << QStringList();
        // Taken together the rows show that empty and space-only entries are dropped, entries are
        // not trimmed, the last separator is optional, and a tab is kept; drive-letter paths,
        // absolute slash paths and URLs count as sounds, while a network path with no colon counts
        // as a destination.
        QTest::newRow("drive-letter path") << "C:\\Sounds\\bell.mp3;" << QStringList{"C:\\Sounds\\bell.mp3"}
                                           << QStringList{"C:\\Sounds\\bell.mp3"};
        QTest::newRow("two separators in a row") << ";;" << QStringList() << QStringList();
        QTest::newRow("a space then a separator") << " ;" << QStringList() << QStringList();
        QTest::newRow("entries kept untrimmed")
            << " a@b.com ;5551234@txt.example;" << QStringList{" a@b.com ", "5551234@txt.example"}
            << QStringList();
        QTest::newRow("no trailing separator") << "a@b.com" << QStringList{"a@b.com"} << QStringList();
        QTest::newRow("Linux path is a sound")
            << "/home/me/bell.mp3;me@example.com;" << QStringList{"/home/me/bell.mp3", "me@example.com"}
            << QStringList{"/home/me/bell.mp3"};
        QTest::newRow("network path without colon is a destination")
            << "\\\\server\\share\\bell.mp3;" << QStringList{"\\\\server\\share\\bell.mp3"} << QStringList();
        QTest::newRow("URL is a sound")
            << "https://example.com/a.mp3;" << QStringList{"https://example.com/a.mp3"}
            << QStringList{"https://example.com/a.mp3"};
        QTest::newRow("tab is not blank") << "\t;" << QStringList{"\t"} << QStringList();
    }
    void notifyEntries()
    {
        QFETCH(QString, notify);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, sounds);
        QCOMPARE(NotifyList::entries(notify), entries);
        QStringList foundSounds;
        // Sounds are collected with kindOf in entry order, so their order is checked as well.
        for (const QString& entry : NotifyList::entries(notify)) {
            if (NotifyList::kindOf(entry) == NotifyList::EntryKind::SoundFile)
                foundSounds << entry;
        }
        QCOMPARE(foundSounds, sounds);
    }

    void notifyJoinAndSmsSplit()
    {
        // The space-only entry is dropped, and every kept entry ends with ';', the last one
        // included.
        const QString joined =
            NotifyList::join({"C:\\a.mp3", " ", "me@example.com", "5551234@sms.example.com"});
        QCOMPARE(joined, QStringLiteral("C:\\a.mp3;me@example.com;5551234@sms.example.com;"));
        // The text is split at its first '@', so the provider address can itself hold an '@';
        // smsDestination puts the two parts back together into the same text.
        const auto sms = NotifyList::splitSmsDestination(QStringLiteral("5551234@sms@example.com"));
        QCOMPARE(sms.number, QStringLiteral("5551234"));
        QCOMPARE(sms.providerAddress, QStringLiteral("sms@example.com"));
        QCOMPARE(NotifyList::smsDestination(sms.number, sms.providerAddress),
                 QStringLiteral("5551234@sms@example.com"));
    }
};

KELDRO_TEST_GUILESS_MAIN(TestAlarms)
#include "tst_alarms.moc"
