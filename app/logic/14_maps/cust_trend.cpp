// Customer trends: the list of trendable values, the five selectors and their display settings.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "appgen/sheets/CUST_TREND.h"

namespace app::CUST_TREND {

template <class A, class B>
constexpr bool same_size = std::tuple_size_v<A> == std::tuple_size_v<B>;
static_assert(same_size<decltype(kSources), decltype(kList)>);
static_assert(same_size<decltype(kPick), decltype(kSel)> && same_size<decltype(kSel), decltype(kValue)>);
static_assert(same_size<decltype(kIntIn), decltype(kIntOut)> && same_size<decltype(kColorIn), decltype(kColorOut)> &&
              same_size<decltype(kAxisIn), decltype(kAxisOut)>);

// R40: fill the list, then each line's selector takes the entry its selection names; a
// selection outside the list keeps the last value.
void maps_trend_select() {
    for (size_t k = 0; k < kList.size(); ++k) kList[k].set(kSources[k].p != nullptr ? kSources[k].get() : 0.0f);
    for (size_t n = 0; n < kSel.size(); ++n) {
        const int32_t k = kPick[n].get();
        if (k >= 1 && static_cast<size_t>(k) <= kList.size()) kSel[n].set(kList[static_cast<size_t>(k) - 1].get());
        kValue[n].set(kSel[n].get());
    }
}

// R160: the stored settings to their outputs.
void maps_trend_settings() {
    for (size_t k = 0; k < kIntOut.size(); ++k) kIntOut[k].set(kIntIn[k].get());
    for (size_t k = 0; k < kColorOut.size(); ++k) kColorOut[k].set(kColorIn[k].get());
    for (size_t k = 0; k < kAxisOut.size(); ++k) kAxisOut[k].set(kAxisIn[k].get());
}

}  // namespace app::CUST_TREND
