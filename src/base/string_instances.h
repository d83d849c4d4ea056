// std::u16string's members are made once, in string_instances.cpp, not in
// every object that uses them: each such object would also carry its own
// copy of the library's messages for the members that throw ("basic_string::
// _M_create" and its kin), some dozens of copies in all (some 2.5 KiB). The
// DLL's objects see this before anything else (the build names it for them).
#pragma once

#include <string>

extern template class std::basic_string<char16_t>;
