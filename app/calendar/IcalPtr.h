#pragma once

#include <libical/ical.h>
#include <memory>
#include <vector>

namespace calendar {

// Owns a component tree of the calendar library and frees it, with everything below it.
struct IcalComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

// A text the calendar library made for the caller, freed with the library's own allocator.
struct IcalTextFree
{
    void operator()(char* text) const { icalmemory_free_buffer(text); }
};
using IcalTextPtr = std::unique_ptr<char, IcalTextFree>;

// The children of a component, taken all at once: the library keeps one place per component for
// walking its children and one for its properties, so two walks of the same component must not
// interleave.
namespace IcalWalk {

inline std::vector<icalcomponent*> children(icalcomponent* component, icalcomponent_kind kind)
{
    std::vector<icalcomponent*> found;
    for (icalcomponent* child = icalcomponent_get_first_component(component, kind); child;
         child = icalcomponent_get_next_component(component, kind))
        found.push_back(child);
    return found;
}

inline std::vector<icalproperty*> properties(icalcomponent* component, icalproperty_kind kind)
{
    std::vector<icalproperty*> found;
    for (icalproperty* property = icalcomponent_get_first_property(component, kind); property;
         property = icalcomponent_get_next_property(component, kind))
        found.push_back(property);
    return found;
}

} // namespace IcalWalk

} // namespace calendar
