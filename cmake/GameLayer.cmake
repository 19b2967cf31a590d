# The game's own components: every folder of the game layer builds into one library that
# sees only platform/ and the game folders themselves.
set(PAW_GAME_SOURCES)
foreach(folder IN LISTS PAW_GAME_FOLDERS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND PAW_GAME_SOURCES ${found})
endforeach()
add_library(paw_game STATIC ${PAW_GAME_SOURCES})
target_include_directories(paw_game PUBLIC ${PAW_VIEWS_DIR}/game)
target_link_libraries(paw_game PUBLIC paw_platform)
paw_own_code(paw_game)
