// The parts of the C++ runtime that wendax.exe needs, built without exceptions
// and linked into the program alone.
//
// The library's own versions throw, and throwing pulls in the unwinder, the
// exception runtime and through them the threads library: more than the rest
// of the program. Nothing here can fail in normal use: the program allocates
// little, and the library calls these only when allocation fails or a
// precondition is broken, which would end the process anyway.
#include <cstdlib>
#include <new>
#include <string>

namespace {

[[noreturn]] void Fail() { std::abort(); }

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  Fail();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace std {

// All of the library's throw helpers of one archive member, so that member is
// never linked (it would clash with these).
void __throw_bad_exception() { Fail(); }
void __throw_bad_alloc() { Fail(); }
void __throw_bad_array_new_length() { Fail(); }
void __throw_bad_cast() { Fail(); }
void __throw_bad_typeid() { Fail(); }
void __throw_logic_error(const char*) { Fail(); }
void __throw_domain_error(const char*) { Fail(); }
void __throw_invalid_argument(const char*) { Fail(); }
void __throw_length_error(const char*) { Fail(); }
void __throw_out_of_range(const char*) { Fail(); }
void __throw_out_of_range_fmt(const char*, ...) { Fail(); }
void __throw_runtime_error(const char*) { Fail(); }
void __throw_range_error(const char*) { Fail(); }
void __throw_overflow_error(const char*) { Fail(); }
void __throw_underflow_error(const char*) { Fail(); }

// The strings, compiled here without exceptions and one function per section:
// the library's prebuilt copies catch and rethrow, and come whole.
template class basic_string<char>;
template class basic_string<wchar_t>;

}  // namespace std
