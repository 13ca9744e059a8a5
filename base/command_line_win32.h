// Windows passes a child one command line, which its C runtime splits again.
#pragma once

#include <string>

// Appends one argument, quoted so that CommandLineToArgvW and the C runtime
// give it back unchanged: backslashes are literal except before a quote.
void append_quoted_arg(std::wstring& line, const std::wstring& arg);
