#pragma once
// Whether the tests were built with AddressSanitizer (scripts/test-sanitize). Its shadow memory and
// checks multiply a run's memory and processor time, so a bound on those holds the plain build
// only; everything else a test checks holds in both.
namespace hvn::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

} // namespace hvn::test
