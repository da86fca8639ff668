# The synchroniser link (link supervision, decoding, scale codes, commands) and the session and
# display mode status, on the real program's sheets.
kz_logic_test(extlinks_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/extlinks_test.cpp)
