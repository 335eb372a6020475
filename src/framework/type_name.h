#pragma once
// Readable names of C++ types, as the singletons use them in log lines, object names and resource
// names. Both are computed once per type.
#include <string>
#include <string_view>
#include <typeinfo>

namespace framework {

namespace detail {
// The demangled name of a type, such as "game::GameManager"; the raw name if demangling fails.
std::string DemangleTypeName(const std::type_info& type);
}  // namespace detail

// The class name without its namespace: the part after the last "::" that is not inside template
// arguments or a parameter list. "game::ui::CanvasController" -> "CanvasController",
// "ns::Box<ns::Item>" -> "Box<ns::Item>", "(anonymous namespace)::Probe" -> "Probe".
std::string_view ClassNameOf(std::string_view fullName);

// The full name of T, with namespaces ("game::GameManager").
template <class T>
const std::string& TypeName() {
    static const std::string name = detail::DemangleTypeName(typeid(T));
    return name;
}

// The name of T without namespaces ("GameManager").
template <class T>
const std::string& ClassName() {
    static const std::string name(ClassNameOf(TypeName<T>()));
    return name;
}

}  // namespace framework
