# The tests' time limits for this build's kind. A limit is written for the release build; the
# sanitizer builds (asan: AddressSanitizer and UndefinedBehaviorSanitizer, unoptimised; tsan;
# fuzz) run the same work several times slower and the debug build unoptimised, so their
# limits are that many times longer: a busy machine then makes such a run slower, not failed.
#
#   qmt_test_timeout(VAR SECONDS)   VAR: SECONDS for this build, for a test's TIMEOUT
#
# QMT_TEST_TIME_FACTOR sets the factor by hand (a whole number); empty, the build's flags and
# type choose it: 4 with a sanitizer, 2 for Debug, else 1.
set(QMT_TEST_TIME_FACTOR "" CACHE STRING
    "How many times longer the tests' time limits are (empty: from the build's kind)")

if(QMT_TEST_TIME_FACTOR STREQUAL "")
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*(address|thread)")
        set(qmt_test_time_factor 4)
    elseif(CMAKE_BUILD_TYPE STREQUAL "Debug")
        set(qmt_test_time_factor 2)
    else()
        set(qmt_test_time_factor 1)
    endif()
elseif(QMT_TEST_TIME_FACTOR MATCHES "^[1-9][0-9]*$")
    set(qmt_test_time_factor ${QMT_TEST_TIME_FACTOR})
else()
    message(FATAL_ERROR "QMT_TEST_TIME_FACTOR wants a whole number from 1, not "
                        "'${QMT_TEST_TIME_FACTOR}'")
endif()
if(NOT qmt_test_time_factor EQUAL 1)
    message(STATUS "Test time limits: ${qmt_test_time_factor} times the release build's")
endif()

function(qmt_test_timeout var seconds)
    math(EXPR scaled "${seconds} * ${qmt_test_time_factor}")
    set(${var} ${scaled} PARENT_SCOPE)
endfunction()
