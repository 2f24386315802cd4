#pragma once
#include <cstddef>
#include <cstdint>
#include <variant>

#include "rx/KxRxObject.h"

// A property value: empty, text, integer, real or yes/no.
class KXHOST_API KxRxValue {
  public:
    KxRxValue() = default;
    explicit KxRxValue(const KxString& text) : m_value(text) {}
    explicit KxRxValue(const wchar_t* text) : m_value(KxString(text ? text : L"")) {}
    explicit KxRxValue(int64_t v) : m_value(v) {}
    explicit KxRxValue(double v) : m_value(v) {}
    explicit KxRxValue(bool v) : m_value(v) {}

    bool isEmpty() const { return m_value.index() == 0; }
    const KxString* asString() const { return std::get_if<KxString>(&m_value); }

    // Writes the value's text into `buffer` (always terminated when size > 0) and returns the
    // length of the whole text, which may exceed what fitted. Format 0 is the plain text.
    int toString(wchar_t* buffer, size_t size, int format = 0) const;
    KxString toString() const;

  private:
    std::variant<std::monostate, KxString, int64_t, double, bool> m_value;
};

// A named member of a runtime class.
class KXHOST_API KxRxMember : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxRxMember)
  public:
    explicit KxRxMember(const wchar_t* name = L"");
    ~KxRxMember() override;
    const KxString& name() const { return m_name; }

  private:
    KxString m_name;
};

// A member with a value on each object.
class KXHOST_API KxRxProperty : public KxRxMember {
    KX_RX_DECLARE_MEMBERS(KxRxProperty)
  public:
    explicit KxRxProperty(const wchar_t* name = L"") : KxRxMember(name) {}
    virtual Kxen::ErrorStatus getValue(const KxRxObject* object, KxRxValue& value) const;
};

class KXHOST_API KxRxMemberQueryContext {
  public:
    virtual ~KxRxMemberQueryContext() = default;
};

// Finds the members of an object's class, its own first, then those of its parents.
// Every class has the property "LocalizedName": the display name of the object's kind in the current
// language, from the host's core messages (empty for classes that have no display name).
class KXHOST_API KxRxMemberQueryEngine {
  public:
    static KxRxMemberQueryEngine* theEngine();
    static const KxRxMemberQueryContext* defaultContext();

    // Null when neither the class nor a parent has a member of that name (names match exactly).
    const KxRxMember* find(const KxRxObject* object, const wchar_t* name,
                           const KxRxMemberQueryContext* context = nullptr) const;
    const KxRxMember* find(const KxRxClass* cls, const wchar_t* name) const;

    // The engine owns `member`; a member of the same name on that class is replaced.
    void addMember(const KxRxClass* owner, KxRxMember* member);
    // Removes (and destroys) the member of that name on that class; false when there is none.
    bool removeMember(const KxRxClass* owner, const wchar_t* name);

    struct Impl;

  private:
    KxRxMemberQueryEngine();
    ~KxRxMemberQueryEngine();
    Impl* m_impl;
};

// The display name of a class's objects in the current language ("" when it has none). A class
// without a name of its own takes its nearest named parent's, so a specialised kind reads as its kind.
KXHOST_API KxString kxdbLocalizedClassName(const KxRxClass* cls);
