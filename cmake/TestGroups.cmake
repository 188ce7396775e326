# Test groups that cannot run on this machine because a tool is missing.
#
# Where a tests folder finds a tool missing it calls qmt_test_group_off(). At the end of the
# configure, a build for continuous integration (CI=true in the environment) stops with one
# line per group: a missing tool there is a broken machine, not a reason to skip. For anyone
# else the configure lists the groups that are off once, and again only when the list changes.

function(qmt_test_group_off group reason)
    set_property(GLOBAL APPEND PROPERTY QMT_TEST_GROUPS_OFF "${group}: ${reason}")
endfunction()

function(qmt_report_test_groups)
    get_property(groups_off GLOBAL PROPERTY QMT_TEST_GROUPS_OFF)
    if(groups_off AND "$ENV{CI}" STREQUAL "true")
        foreach(line IN LISTS groups_off)
            message(NOTICE "CI: missing tool, test group off: ${line}")
        endforeach()
        message(FATAL_ERROR "CI=true: a tool the tests need is missing (the lines above); "
                            "scripts/setup installs them")
    endif()
    if(NOT "${groups_off}" STREQUAL "${QMT_TEST_GROUPS_OFF_REPORTED}")
        if(groups_off)
            list(JOIN groups_off "\n  " lines)
            message(NOTICE "Test groups that are off on this machine:\n  ${lines}\n"
                           "(scripts/setup installs every tool the tests use)")
        elseif(DEFINED QMT_TEST_GROUPS_OFF_REPORTED)
            message(NOTICE "Every test group is on.")
        endif()
        set(QMT_TEST_GROUPS_OFF_REPORTED "${groups_off}" CACHE INTERNAL "")
    endif()
endfunction()
