# The operator display's values: customer trends, controller faceplates, the alarm history ring
# and lamp blink, the event alarm and relay 9's selected function, on the real program's sheets.
kz_logic_test(maps_display_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/maps_display_test.cpp)
