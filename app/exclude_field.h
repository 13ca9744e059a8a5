// The window's Exclude field: a list of patterns a user can type. Patterns
// are separated by blanks (spaces or tabs); double quotes group a pattern
// that holds blanks ("My Documents") and are not part of it, so a pattern
// cannot hold a double quote there (the console's --exclude takes any).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> exclude_field_patterns(const std::string& text);

// The field's text for patterns, read back by exclude_field_patterns as the
// same list: blanks separate them, a pattern holding blanks is quoted.
std::string exclude_field_text(const std::vector<std::string>& patterns);
