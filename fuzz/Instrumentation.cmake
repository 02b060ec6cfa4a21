# Included by the top level before any library is defined when LUMTRELL_BUILD_FUZZERS is
# on: every library of such a build is compiled with the coverage hooks that libFuzzer
# steers by, and with AddressSanitizer and UndefinedBehaviorSanitizer, so that a fault
# inside the code under test stops the run where it happens. The fuzz targets add
# libFuzzer's own main (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LUMTRELL_BUILD_FUZZERS needs clang++ (libFuzzer), for example "
        "-DCMAKE_CXX_COMPILER=clang++-14, in a build directory of its own")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
