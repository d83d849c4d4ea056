#include "base/string_instances.h"

template class std::basic_string<char16_t>;
