#include "act/removal.h"

#include "scan/path_join.h"

std::string removal_path(const RemovalTarget& t) { return path_join(t.parent, t.name); }
