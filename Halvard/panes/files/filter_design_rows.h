#pragma once

namespace korvane {
class CBasicFilter;
class PropertyItem;
}  // namespace korvane

namespace korvane::halvard {

/// Adds the name of a loaded filter and the parameters of its design to `group`, as read-only rows.
void AddFilterDesignRows(PropertyItem& group, const CBasicFilter& filter);

}  // namespace korvane::halvard
