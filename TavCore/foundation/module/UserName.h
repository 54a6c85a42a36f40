// The user's login name as files name their author: the "USER" variable, or nothing where the system names
// no user. The general library answers "UNKNOWN" then, which no file should carry as a name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

class IGeneral;

namespace core {

std::u16string login_Name(IGeneral& general);
// The parts that are not empty, joined by ", ".
std::u16string join_Named(std::initializer_list<std::u16string_view> parts);

}  // namespace core
