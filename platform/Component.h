#pragma once

// A small in-process component layer: identifiers, result codes, reference-counted interfaces and
// class factories, laid out as the platform's component object model lays them out, so that a
// library built against it can be activated by its class identifier.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#if defined(_WIN32) && !defined(_WIN64)
#define KELDRO_COM_CALL __stdcall
#else
#define KELDRO_COM_CALL
#endif

namespace platform::com {

using HResult = std::int32_t;

constexpr HResult fromCode(std::uint32_t code)
{
    return static_cast<HResult>(code);
}

// Result codes, with the platform's values.
namespace result {
inline constexpr HResult Ok = 0;
inline constexpr HResult False = 1;
inline constexpr HResult NotImplemented = fromCode(0x80004001u);
inline constexpr HResult NoInterface = fromCode(0x80004002u);
inline constexpr HResult Pointer = fromCode(0x80004003u);
inline constexpr HResult Fail = fromCode(0x80004005u);
inline constexpr HResult Unexpected = fromCode(0x8000FFFFu);
inline constexpr HResult OutOfMemory = fromCode(0x8007000Eu);
inline constexpr HResult InvalidArgument = fromCode(0x80070057u);
inline constexpr HResult WrongThread = fromCode(0x8001010Eu);
inline constexpr HResult NoAggregation = fromCode(0x80040110u);
inline constexpr HResult ClassNotAvailable = fromCode(0x80040111u);
inline constexpr HResult ClassNotRegistered = fromCode(0x80040154u);
inline constexpr HResult ErrorInDll = fromCode(0x800401F9u);
inline constexpr HResult SelfRegTypeLib = fromCode(0x80040200u);
inline constexpr HResult SelfRegClass = fromCode(0x80040201u);
inline constexpr HResult DispMemberNotFound = fromCode(0x80020003u);
inline constexpr HResult DispTypeMismatch = fromCode(0x80020005u);
inline constexpr HResult DispUnknownName = fromCode(0x80020006u);
inline constexpr HResult DispException = fromCode(0x80020009u);
inline constexpr HResult DispBadParamCount = fromCode(0x8002000Eu);
} // namespace result

constexpr bool succeeded(HResult hr)
{
    return hr >= 0;
}
constexpr bool failed(HResult hr)
{
    return hr < 0;
}

// A 128-bit identifier, written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct Guid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    // For identifiers written in the source; a malformed text does not compile.
    static consteval Guid fromText(std::string_view text);
    // For identifiers read at run time (registry values); braces are required.
    static std::optional<Guid> parse(QStringView text);

    // Upper-case hexadecimal with braces, as the registry keeps identifiers.
    QString toString() const;
    bool isNull() const { return *this == Guid{}; }

    friend constexpr bool operator==(const Guid&, const Guid&) = default;

private:
    static constexpr int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    static constexpr std::uint64_t hexField(std::string_view text, std::size_t at, std::size_t digits)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const int digit = hexDigit(text[at + i]);
            if (digit < 0)
                throw "not a hexadecimal digit in an identifier";
            value = value * 16 + static_cast<std::uint64_t>(digit);
        }
        return value;
    }
};

consteval Guid Guid::fromText(std::string_view text)
{
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        throw "an identifier is written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    Guid guid;
    guid.data1 = static_cast<std::uint32_t>(hexField(text, 1, 8));
    guid.data2 = static_cast<std::uint16_t>(hexField(text, 10, 4));
    guid.data3 = static_cast<std::uint16_t>(hexField(text, 15, 4));
    guid.data4[0] = static_cast<std::uint8_t>(hexField(text, 20, 2));
    guid.data4[1] = static_cast<std::uint8_t>(hexField(text, 22, 2));
    for (std::size_t i = 0; i < 6; ++i)
        guid.data4[2 + i] = static_cast<std::uint8_t>(hexField(text, 25 + 2 * i, 2));
    return guid;
}

// The identifiers of the base interfaces, with the platform's values.
inline constexpr Guid IID_IUnknown = Guid::fromText("{00000000-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IClassFactory = Guid::fromText("{00000001-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IDispatch = Guid::fromText("{00020400-0000-0000-C000-000000000046}");
inline constexpr Guid IID_ISupportErrorInfo = Guid::fromText("{DF0B3D60-548F-101B-8E65-08002B2BC4B3}");
// The standard marshaller of dual interfaces, named in an interface's registration.
inline constexpr Guid CLSID_DualInterfaceMarshaller =
    Guid::fromText("{00020424-0000-0000-C000-000000000046}");

// The base of every interface. An object lives while references to it are held: AddRef takes one,
// Release gives one back and destroys the object with the last. Objects are never deleted directly.
class IUnknown
{
public:
    virtual HResult KELDRO_COM_CALL QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t KELDRO_COM_CALL AddRef() = 0;
    virtual std::uint32_t KELDRO_COM_CALL Release() = 0;

protected:
    ~IUnknown() = default;
};

// Makes the objects of one class.
class IClassFactory : public IUnknown
{
public:
    // outer must be null: no aggregation.
    virtual HResult KELDRO_COM_CALL CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    // Keeps the serving library loaded while locked (counts, like references).
    virtual HResult KELDRO_COM_CALL LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

using DispId = std::int32_t;

// Late-bound calls by dispatch identifier. Arguments are passed in their declared order; an
// argument passed by reference may be written back into its place in the list.
class IDispatch : public IUnknown
{
public:
    virtual HResult KELDRO_COM_CALL GetTypeInfoCount(std::uint32_t* count) = 0;
    virtual HResult KELDRO_COM_CALL GetTypeInfo(std::uint32_t index, std::uint32_t locale,
                                                void** typeInfo) = 0;
    virtual HResult KELDRO_COM_CALL GetIDsOfNames(const Guid& iid, const QString* names, std::uint32_t count,
                                                  std::uint32_t locale, DispId* ids) = 0;
    virtual HResult KELDRO_COM_CALL Invoke(DispId member, const Guid& iid, std::uint32_t locale,
                                           QVariantList* arguments, QVariant* returned) = 0;

protected:
    ~IDispatch() = default;
};

// Tells whether an interface leaves error information (see ComponentErrorInfo.h) when it fails.
class ISupportErrorInfo : public IUnknown
{
public:
    virtual HResult KELDRO_COM_CALL InterfaceSupportsErrorInfo(const Guid& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// The entry points of an in-process server library.
using DllGetClassObjectFunction = HResult(KELDRO_COM_CALL*)(const Guid& clsid, const Guid& iid,
                                                            void** object);
using DllCanUnloadNowFunction = HResult(KELDRO_COM_CALL*)();
using DllRegisterServerFunction = HResult(KELDRO_COM_CALL*)();
using DllUnregisterServerFunction = HResult(KELDRO_COM_CALL*)();

// Holds one reference to an interface and gives it back when it goes.
template <class Interface>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference the caller already holds (as an activation call hands one out).
    static ComPtr adopt(Interface* pointer)
    {
        ComPtr held;
        held.m_pointer = pointer;
        return held;
    }
    ComPtr(const ComPtr& other) : m_pointer(other.m_pointer)
    {
        if (m_pointer)
            m_pointer->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset()
    {
        if (Interface* old = std::exchange(m_pointer, nullptr))
            old->Release();
    }
    // For a call that hands out a reference: void** out = held.put().
    void** put()
    {
        reset();
        return reinterpret_cast<void**>(&m_pointer);
    }
    Interface* get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    // Asks the object for another of its interfaces; empty when it has none.
    template <class Other>
    ComPtr<Other> query(const Guid& iid) const
    {
        ComPtr<Other> other;
        if (m_pointer)
            m_pointer->QueryInterface(iid, other.put());
        return other;
    }

private:
    Interface* m_pointer = nullptr;
};

} // namespace platform::com
