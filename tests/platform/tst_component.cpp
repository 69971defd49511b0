/*
 * Tests the component layer: parsing and printing of Guid text, ComPtr reference counting,
 * per-thread error info, and how createInstance and serverLibraryPath find a server library
 * through a registry entry or a file beside the executable. Counted is an IUnknown that reports
 * its reference count and keeps a live-instance counter, so the tests can watch each AddRef and
 * Release. init deletes the current user's Software tree and clears error info before every case,
 * so registrations and error info never carry over from one case to the next. registerServerPath
 * writes the InprocServer32 entry that the lookup cases read back.
 */
#include "platform/Component.h"
#include "platform/ComponentActivation.h"
#include "platform/ComponentErrorInfo.h"
#include "platform/Registry.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace platform::com;
using platform::Hive;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

// A class id used only as a key: it is registered only when a case calls registerServerPath, and
// init removes that entry again.
constexpr Guid kSomeClass = Guid::fromText("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");

// A counted object, to watch references come and go.
class Counted final : public IUnknown
{
public:
    // Counts itself into *alive here and out of it in the destructor, so alive returning to 0
    // proves that the last Release deleted the object.
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
    // Only IID_IUnknown is answered. Any other iid nulls the out pointer and returns NoInterface
    // without adding a reference, which heldReferencesAreGivenBack relies on when it checks the
    // count after a failed query.
    HResult QueryInterface(const Guid& iid, void** object) override
    {
        if (iid != IID_IUnknown) {
            *object = nullptr;
            return result::NoInterface;
        }
        *object = this;
        AddRef();
        return result::Ok;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        // The decremented count is copied before a possible delete this, because m_references no
        // longer exists once the object is gone.
        const std::uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    std::uint32_t references() const { return m_references; }

private:
    // A private destructor means the object can only be destroyed through Release.
    ~Counted() { --*m_alive; }
    int* m_alive;
    // Starts at 1 for the creator's reference. ComPtr::adopt takes that reference over without an
    // AddRef, which is why one copy brings the count to 2.
    std::uint32_t m_references = 1;
};

void registerServerPath(const Guid& clsid, const QString& path)
{
    // Writes the unnamed default value of the class key's InprocServer32 subkey as Text, with a
    // NUL character appended to the path.
    QVERIFY(platform::Registry::setValue(Hive::CurrentUser,
                                         classKeyPath(clsid) + QStringLiteral("\\InprocServer32"), QString(),
                                         RegistryValue{RegistryType::Text, path + QChar(0)}));
}

} // namespace

class TestComponent : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Removing the whole Software tree wipes any registration written by an earlier case, such
        // as serverPathPrefersALiveRegistration.
        platform::Registry::deleteKeyTree(Hive::CurrentUser, QStringLiteral("Software"));
        clearErrorInfo();
    }

    // Each row pairs an input with the expected output of toString, which is braced and upper
    // case. Lower-case digits come back upper-cased, surrounding whitespace and the newline are
    // dropped, and leading zeros are kept.
    void guidTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("upper") << "{D402C7EF-9359-469B-9E01-C66643ABD378}"
                               << "{D402C7EF-9359-469B-9E01-C66643ABD378}";
        QTest::newRow("lower") << "{7df2a659-3859-413c-a1b8-a4b25ae94c4e}"
                               << "{7DF2A659-3859-413C-A1B8-A4B25AE94C4E}";
        QTest::newRow("spaces around") << "  {04E133A0-C544-4639-B3DF-CF8717A8400E}\n"
                                       << "{04E133A0-C544-4639-B3DF-CF8717A8400E}";
        QTest::newRow("leading zeros") << "{00000001-0000-0000-C000-000000000046}"
                                       << "{00000001-0000-0000-C000-000000000046}";
    }
    void guidTextRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const auto guid = Guid::parse(text);
        QVERIFY(guid.has_value());
        QCOMPARE(guid->toString(), canonical);
        // Parsing the canonical text gives the same Guid again, so parse and toString undo each
        // other.
        QVERIFY(Guid::parse(canonical) == guid);
    }

    void guidFieldsFollowTheText()
    {
        // fromText is constexpr, so the static_asserts check the fields at compile time. data1
        // takes the first group, data2 and data3 the next two, and data4 the last eight bytes in
        // order: 0x9E, 0x01 and so on up to 0x78.
        constexpr Guid guid = Guid::fromText("{D402C7EF-9359-469B-9E01-C66643ABD378}");
        static_assert(guid.data1 == 0xD402C7EFu && guid.data2 == 0x9359 && guid.data3 == 0x469B);
        static_assert(guid.data4[0] == 0x9E && guid.data4[1] == 0x01 && guid.data4[7] == 0x78);
        QVERIFY(!guid.isNull());
        // A value-initialised Guid counts as null.
        QVERIFY(Guid{}.isNull());
        QVERIFY(!(guid == IID_IUnknown));
    }

    // Rows: empty text, no braces, a non-hex digit, a dash after nine digits, one digit too few,
    // and a non-Latin character in the last place. parse must reject every one of them.
    void malformedGuidIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no braces") << "D402C7EF-9359-469B-9E01-C66643ABD378";
        QTest::newRow("bad digit") << "{D402C7EG-9359-469B-9E01-C66643ABD378}";
        QTest::newRow("dash moved") << "{D402C7EF9-359-469B-9E01-C66643ABD378}";
        QTest::newRow("short") << "{D402C7EF-9359-469B-9E01-C66643ABD37}";
        QTest::newRow("non-latin") << QString::fromUtf8("{D402C7EF-9359-469B-9E01-C66643ABD37\xC3\xA9}");
    }
    void malformedGuidIsRefused()
    {
        QFETCH(QString, text);
        QVERIFY(!Guid::parse(text).has_value());
    }

    void heldReferencesAreGivenBack()
    {
        int alive = 0;
        {
            // adopt takes over the constructor's reference, so there is one object with one
            // reference. The copy on the next line raises the count to 2.
            auto held = ComPtr<IUnknown>::adopt(new Counted(&alive));
            QCOMPARE(alive, 1);
            ComPtr<IUnknown> copy = held;
            QCOMPARE(static_cast<Counted*>(copy.get())->references(), 2u);
            // A successful query adds a reference, bringing the count to 3. The failed
            // IClassFactory query that follows returns an empty pointer and leaves the count
            // unchanged.
            ComPtr<IUnknown> queried = held.query<IUnknown>(IID_IUnknown);
            QVERIFY(queried);
            QCOMPARE(static_cast<Counted*>(held.get())->references(), 3u);
            QVERIFY(!held.query<IClassFactory>(IID_IClassFactory));
            // Moving hands the reference over without touching the count and leaves copy empty.
            ComPtr<IUnknown> moved = std::move(copy);
            QVERIFY(!copy);
            QCOMPARE(static_cast<Counted*>(held.get())->references(), 3u);
            queried.reset();
            moved = nullptr;
            // Only held's reference is left. Leaving the scope releases it, which deletes the
            // object and brings alive back to 0.
            QCOMPARE(static_cast<Counted*>(held.get())->references(), 1u);
        }
        QCOMPARE(alive, 0);
    }

    void errorInfoIsTakenOnce()
    {
        // init cleared the slot, so there is nothing to take at first. The second take further
        // down shows that taking also empties the slot.
        QVERIFY(!takeErrorInfo().has_value());
        setErrorInfo(
            {result::Fail, QStringLiteral("Dorlisk+modAPIStuff/SetTopMostWindow"), QStringLiteral("broken")});
        QVERIFY(hasErrorInfo());
        const auto info = takeErrorInfo();
        QVERIFY(info.has_value());
        QCOMPARE(info->number, result::Fail);
        QCOMPARE(info->source, QStringLiteral("Dorlisk+modAPIStuff/SetTopMostWindow"));
        QCOMPARE(info->description, QStringLiteral("broken"));
        QVERIFY(!takeErrorInfo().has_value());
    }

    void errorInfoBelongsToItsThread()
    {
        // The main thread's entry must stay invisible to the worker. The worker's own set and take
        // must not disturb it, so "main" is still there after the join.
        setErrorInfo({result::Fail, QStringLiteral("main"), QStringLiteral("main thread")});
        std::optional<ErrorInfo> seenThere;
        std::optional<ErrorInfo> leftThere;
        QThread* other = QThread::create([&] {
            seenThere = takeErrorInfo();
            setErrorInfo({result::Unexpected, QStringLiteral("other"), QStringLiteral("other thread")});
            leftThere = takeErrorInfo();
        });
        other->start();
        // The thread is waited for before delete, because the caller owns the QThread that
        // QThread::create returns.
        QVERIFY(other->wait(60000));
        delete other;
        QVERIFY(!seenThere.has_value());
        QVERIFY(leftThere.has_value());
        QCOMPARE(leftThere->source, QStringLiteral("other"));
        const auto here = takeErrorInfo();
        QVERIFY(here.has_value());
        QCOMPARE(here->source, QStringLiteral("main"));
    }

    void unknownClassIsNotRegistered()
    {
        // The pointer starts non-null, so the check that it is null afterwards proves
        // createInstance clears it on failure.
        void* object = reinterpret_cast<void*>(0x1);
        // After init nothing is registered, and the case assumes no NoSuchLibrary file lies beside
        // the executable. The lookup therefore fails with ClassNotRegistered, and the error
        // description names both the class id and the library.
        const HResult hr = createInstance(kSomeClass, IID_IUnknown, &object, QStringLiteral("NoSuchLibrary"));
        QCOMPARE(hr, result::ClassNotRegistered);
        QCOMPARE(object, nullptr);
        const auto info = takeErrorInfo();
        QVERIFY(info.has_value());
        QCOMPARE(info->number, result::ClassNotRegistered);
        QVERIFY(info->description.contains(kSomeClass.toString()));
        QVERIFY(info->description.contains(QStringLiteral("NoSuchLibrary")));
        // A null out pointer is refused with result::Pointer.
        QCOMPARE(createInstance(kSomeClass, IID_IUnknown, nullptr), result::Pointer);
    }

    void serverPathPrefersALiveRegistration()
    {
        // The file's contents do not matter, because serverLibraryPath only needs the registered
        // file to exist.
        QTemporaryDir folder;
        const QString registered = folder.filePath(QStringLiteral("libRegistered.so"));
        QFile file(registered);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really a library");
        file.close();

        // With no registration and no fallback file, the lookup yields an empty string.
        QCOMPARE(serverLibraryPath(kSomeClass, QStringLiteral("NoSuchLibrary")), QString());
        registerServerPath(kSomeClass, registered);
        QCOMPARE(serverLibraryPath(kSomeClass, QStringLiteral("NoSuchLibrary")), registered);
        // A registration whose file is gone is passed over.
        QVERIFY(QFile::remove(registered));
        QCOMPARE(serverLibraryPath(kSomeClass, QStringLiteral("NoSuchLibrary")), QString());
    }

    void fallbackLibraryIsTakenBesideTheExecutable()
    {
        const QString name = QStringLiteral("KeldroComponentProbe");
        // The fallback file is "lib" + name + ".so" in the application directory, for example
        // libKeldroComponentProbe.so.
        const QString beside = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("lib") + name + QStringLiteral(".so"));
        QFile file(beside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library");
        file.close();
        const QString found = serverLibraryPath(kSomeClass, name);
        // The file is removed before the comparison, so a failing QCOMPARE does not leave it
        // beside the executable.
        QFile::remove(beside);
        QCOMPARE(found, beside);
    }

    void unloadableLibraryFailsWithItsReason()
    {
        QTemporaryDir folder;
        const QString registered = folder.filePath(QStringLiteral("libBroken.so"));
        QFile file(registered);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is text, not a shared library");
        file.close();
        // The registered file exists, so the lookup picks it, but loading it fails. That gives
        // ErrorInDll, an error description that names the path, and a loaded-library count that
        // stays at 0.
        registerServerPath(kSomeClass, registered);

        void* object = nullptr;
        QCOMPARE(createInstance(kSomeClass, IID_IUnknown, &object), result::ErrorInDll);
        QCOMPARE(object, nullptr);
        const auto info = takeErrorInfo();
        QVERIFY(info.has_value());
        QVERIFY(info->description.contains(registered));
        QCOMPARE(loadedLibraryCount(), 0);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestComponent)
#include "tst_component.moc"
