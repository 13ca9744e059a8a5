// What kind of file a name says it is: its extension, the way people name
// the types of their files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scan/entry_records.h"

// The text after the name's last dot, in lower case (ASCII letters only: other
// bytes stay as they are), so "Photo.JPG" and "photo.jpg" are one type. A name
// has none ("") when it holds no dot, when its only dots lead it (".bashrc",
// "..x") or when it ends in one ("draft."): none of those name a type.
std::string file_type_of(const char* name, size_t len);
inline std::string file_type_of(const std::string& name) { return file_type_of(name.data(), name.size()); }

// Adds files and bytes (either may be negative: a file counted elsewhere after all) to type's total.
void count_type(TypeTotals& totals, std::string type, long files, int64_t bytes);
void add_type_totals(TypeTotals& into, const TypeTotals& from);
