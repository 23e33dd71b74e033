// The promotion descriptor in memory: the maker's other apps, in list order.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One promoted app; any text may be absent from the document.
struct AppItem {
    std::optional<std::string> AppTitle;
    std::optional<std::string> IconUrl;
    std::optional<std::string> Id;

    // One info line: "Title: " + title + ", icon url: " + url + ", id: " + id.
    void Print() const;
};

struct CrossPromoDescriptor {
    // Entries kept in Items after the running app's own entry is dropped.
    int AppsCount = 0;
    int Version = 0;
    // An item's position is its image index.
    std::vector<AppItem> Items;

    // One info line: "Version: " + version + ", AppsCount: " + count.
    void Print() const;
};
