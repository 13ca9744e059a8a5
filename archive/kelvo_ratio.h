// "--kelvo ratio": how well each entry of an archive compressed, read without the archiver.
#pragma once

#include <string>

namespace kelvowrap {

// 0 after a complete report; 2 when the file cannot be opened or is not a
// regular file (a fifo is never waited on); 3 when it is not a version-5 archive
// or is cut short. Entry names are printed with their control bytes escaped.
int cmd_ratio(const std::string& archive);

}  // namespace kelvowrap
