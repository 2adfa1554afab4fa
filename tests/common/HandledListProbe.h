// Read access to the browser-window object's handled list, which the class
// keeps private. An explicit instantiation may name private members; each
// one below hands out a pointer to one field.
#pragma once
#include <cstdint>
#include <vector>

#include "browser/clsWendax.h"

namespace wendax {

namespace handled_detail {

template <class Tag, typename Tag::Type Member>
struct Expose {
  friend typename Tag::Type Field(Tag) { return Member; }
};

struct CountTag {
  using Type = std::int32_t clsWendax::*;
  friend Type Field(CountTag);
};
struct CapacityTag {
  using Type = std::int32_t clsWendax::*;
  friend Type Field(CapacityTag);
};
struct ListTag {
  using Type = std::vector<Hwnd> clsWendax::*;
  friend Type Field(ListTag);
};

template struct Expose<CountTag, &clsWendax::m_HandledCount>;
template struct Expose<CapacityTag, &clsWendax::m_HandledCapacity>;
template struct Expose<ListTag, &clsWendax::m_Handled>;

}  // namespace handled_detail

struct HandledListProbe {
  static std::int32_t Count(const clsWendax& w) { return w.*Field(handled_detail::CountTag{}); }
  static std::int32_t Capacity(const clsWendax& w) {
    return w.*Field(handled_detail::CapacityTag{});
  }
  static const std::vector<Hwnd>& List(const clsWendax& w) {
    return w.*Field(handled_detail::ListTag{});
  }
};

}  // namespace wendax
