# Instrumented builds of every target.
#
# TRAJECTORIES_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer, any
# error ends the program. The whole test suite runs on it (scripts/test).
#
# TRAJECTORIES_FUZZ: the same sanitizers plus libFuzzer's coverage
# instrumentation, with clang; builds the fuzz targets of fuzz/.
#
# UBSan's float-divide-by-zero check stays off: the engine divides by zero as
# its inputs demand and reports the fault from the floating-point status
# flags, which the check would pre-empt. float-cast-overflow stays on (clang
# has it in "undefined", g++ needs it named): the only conversion of an
# Extended value to an integer, the pixel mapping, tests the range first.
#
# _GLIBCXX_ASSERTIONS bounds-checks std::array's operator[]: the body arrays
# and pair tables sit side by side in one object, where AddressSanitizer
# alone would not see an index beyond body 10.

if(TRAJECTORIES_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TRAJECTORIES_FUZZ needs clang++ (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(TRAJECTORIES_SANITIZE OR TRAJECTORIES_FUZZ)
  set(TRAJECTORIES_SANITIZER_FLAGS
    -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize=float-divide-by-zero
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_options(${TRAJECTORIES_SANITIZER_FLAGS})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(TRAJECTORIES_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
