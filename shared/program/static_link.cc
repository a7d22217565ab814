// Linked into the statically linked programs' executable. A static C library cannot load shared
// libraries safely (it would need the very C library it was built with at run time), and the link
// warns of it. The one caller in these programs is ICU's plugin loader, which they never use: with
// the link's --wrap=dlopen it gets a plain failure here, and the C library's loader stays out.
extern "C" void* __wrap_dlopen(const char* /*path*/, int /*flags*/) { return nullptr; }
