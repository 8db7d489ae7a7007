/*
 * Subclasses a control so that a request for its accessible object is answered with a wrapper,
 * which gives the chosen name and forwards the other accessibility calls to the system's object.
 * SetAccessibleName() puts the name on the heap and hands it to the subclass procedure as its
 * data; the procedure frees it when the window is destroyed. Each wrapper copies the name, since a
 * client may hold a wrapper longer than the window lives.
 */
#include "ui/windows/AccessibleName.h"

#include <commctrl.h>
#include <oleacc.h>

#include <new>

namespace {

// With the procedure's address this identifies the subclass, so setting and removing must use the
// same value.
constexpr UINT_PTR SubclassId = 1;

// Interface ids by __uuidof: MinGW-w64's oleacc import library gives IID_IAccessible as
// a function's address, not the id.

// The system's IAccessible for a component, with the name given to it in place of
// the one the system would make up (an edit box has none without a label beside it).
class TNamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to `system` without adding one; the destructor releases
    // it.
    TNamedAccessible(IAccessible* system, const std::wstring& name)
        : system_(system)
        , name_(name)
    {
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // These three form one inheritance chain, so one pointer serves for all of them, and a
        // client comparing IUnknown pointers sees one object.
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch))
            || IsEqualIID(id, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // No other: handing out the system object's would give it away in place of this
        // one (its IMarshal, for one, would marshal it instead).
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        return system_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return system_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong) override
    {
        return system_->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return system_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        return system_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (name == nullptr)
            return E_POINTER;
        // The given name belongs to the component itself; a child element's name still comes from
        // the system.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return system_->get_accName(child, name);
        *name = SysAllocString(name_.c_str());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return system_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return system_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override
    {
        return system_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return system_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override
    {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        return system_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return system_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        // Does not touch name_: whatever the system object does with this, get_accName goes on
        // giving the chosen name for the component.
        return system_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return system_->put_accValue(child, value);
    }

private:
    // Private, so that the object can only be destroyed through Release(), when the last reference
    // goes.
    ~TNamedAccessible() { system_->Release(); }

    IAccessible* system_;
    std::wstring name_;
    // Starts at one, the creator's own reference. AnswerForScreenReaders drops it once
    // LresultFromObject has taken what it needs; if that call kept none, the count falls to 0 and
    // the wrapper is deleted there.
    LONG references_ = 1;
};

LRESULT CALLBACK AnswerForScreenReaders(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data) noexcept
{
    const auto* name = reinterpret_cast<const std::wstring*>(data);
    // OBJID_CLIENT is a negative 32-bit value, so lParam is cut to 32 bits first: on 64-bit
    // Windows its upper half need not be the sign extension.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* system = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&system)))) {
            auto* named = new (std::nothrow) TNamedAccessible(system, *name);
            if (named == nullptr) {
                // The wrapper's constructor never ran, so the reference is still this procedure's
                // to release. The request then goes on to the control's default answer.
                system->Release();
            } else {
                // The result encodes the object for the requesting client and must be returned
                // unchanged as the message's answer.
                const LRESULT answer = LresultFromObject(__uuidof(IAccessible), wParam, named);
                named->Release();
                return answer;
            }
        }
    }
    // The last message a window gets, so no later request can need the name. The subclass is
    // removed before its data is freed.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, AnswerForScreenReaders, SubclassId);
        delete name;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

void SetAccessibleName(HWND control, const std::wstring& name)
{
    // A copy, because the control outlives the caller's string. It passes to the subclass only if
    // that is installed; otherwise it is freed here and the control keeps the system's name.
    auto* kept = new std::wstring(name);
    if (!SetWindowSubclass(control, AnswerForScreenReaders, SubclassId,
                           reinterpret_cast<DWORD_PTR>(kept)))
        delete kept;
}
