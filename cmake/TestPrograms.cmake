# Shapes the test programs share.

# Tests that start virtual X servers of their own (tests/x11/XvfbServer.cpp).
#
# qmt_xvfb_test(TARGET): builds the server starter into the target, links Xlib and gives it
# QMT_XVFB, the path of Xvfb, empty where there is none: the starter then reports it missing.
# QMT_XVFB_PROGRAM tells the folder whether there is one, for its test group.
find_program(QMT_XVFB_PROGRAM Xvfb)

function(qmt_xvfb_test target)
    target_sources(${target} PRIVATE ${QMT_ROOT}/tests/x11/XvfbServer.cpp)
    target_link_libraries(${target} PRIVATE X11::X11)
    target_compile_definitions(${target} PRIVATE
        QMT_XVFB="$<$<BOOL:${QMT_XVFB_PROGRAM}>:${QMT_XVFB_PROGRAM}>")
endfunction()

# qmt_thread_tests(TARGET LABEL TIMEOUT): the program's cases carry LABEL; in a ThreadSanitizer
# build they carry the label tsan instead and the program joins the tsan_tests target.
function(qmt_thread_tests target label timeout)
    if(CMAKE_CXX_FLAGS MATCHES "sanitize=thread")
        set(label tsan)
        set_property(GLOBAL APPEND PROPERTY QMT_TSAN_TARGETS ${target})
    endif()
    qmt_test_timeout(timeout ${timeout})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${label}" TIMEOUT ${timeout})
endfunction()
