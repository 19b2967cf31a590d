# The game's own components: every folder of the game layer builds into one library that
# sees only platform/ and the game folders themselves. The folders lower in the game are
# compiled apart, each against the view of what it may include (cmake/Layers.cmake), and
# their objects join the same library.
set(PAW_GAME_SOURCES)
set(PAW_GAME_LOWER_SOURCES)
set(PAW_GAME_MATCH_SOURCES)
set(PAW_GAME_FIGHTERS_SOURCES)
foreach(folder IN LISTS PAW_GAME_FOLDERS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(folder IN_LIST PAW_GAME_LOWER_FOLDERS)
    list(APPEND PAW_GAME_LOWER_SOURCES ${found})
  elseif(folder STREQUAL "match")
    list(APPEND PAW_GAME_MATCH_SOURCES ${found})
  elseif(folder STREQUAL "fighters")
    list(APPEND PAW_GAME_FIGHTERS_SOURCES ${found})
  else()
    list(APPEND PAW_GAME_SOURCES ${found})
  endif()
endforeach()

# paw_game_part(TARGET VIEW sources...): an object library of game code seeing only VIEW.
function(paw_game_part target view)
  add_library(${target} OBJECT ${ARGN})
  target_include_directories(${target} PRIVATE ${PAW_VIEWS_DIR}/${view})
  target_link_libraries(${target} PRIVATE paw_platform)
  paw_own_code(${target})
endfunction()
paw_game_part(paw_game_lower game_lower ${PAW_GAME_LOWER_SOURCES})
paw_game_part(paw_game_match game_match ${PAW_GAME_MATCH_SOURCES})
paw_game_part(paw_game_fighters game_fighters ${PAW_GAME_FIGHTERS_SOURCES})

add_library(paw_game STATIC ${PAW_GAME_SOURCES} $<TARGET_OBJECTS:paw_game_lower>
                            $<TARGET_OBJECTS:paw_game_match> $<TARGET_OBJECTS:paw_game_fighters>)
target_include_directories(paw_game PUBLIC ${PAW_VIEWS_DIR}/game)
target_link_libraries(paw_game PUBLIC paw_platform)
paw_own_code(paw_game)
