#include "scan/file_type.h"

#include "base/saturating.h"

std::string file_type_of(const char* name, size_t len) {
    size_t lead = 0;
    while (lead < len && name[lead] == '.') ++lead;
    size_t dot = len;
    for (size_t i = len; i-- > lead;)
        if (name[i] == '.') {
            dot = i;
            break;
        }
    std::string type;
    if (dot == len || dot + 1 == len) return type;
    type.assign(name + dot + 1, len - dot - 1);
    for (char& c : type)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return type;
}

void count_type(TypeTotals& totals, std::string type, long files, int64_t bytes) {
    TypeTotal& t = totals[std::move(type)];
    t.files += files;
    t.bytes = saturating_add(t.bytes, bytes);
}

void add_type_totals(TypeTotals& into, const TypeTotals& from) {
    for (const auto& kv : from) count_type(into, kv.first, kv.second.files, kv.second.bytes);
}
