kz_logic_test(contacts_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/contacts_test.cpp)
# Three CPU processes of the real program: one kernel's contact read differently.
kz_add_test(contacts_chassis_test LABEL dio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/contacts_chassis_test.cpp
  LIBS kz_app)
