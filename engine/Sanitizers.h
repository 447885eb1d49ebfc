#pragma once
// RIG_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer (and its leak checker), with
// either compiler: g++ says so with __SANITIZE_ADDRESS__, clang only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define RIG_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIG_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef RIG_ADDRESS_SANITIZER
#define RIG_ADDRESS_SANITIZER 0
#endif
