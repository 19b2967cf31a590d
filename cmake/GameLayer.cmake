# The game's own components: every folder of the game layer builds into one library that
# sees only platform/ and the game folders themselves; economy/ and services/ are compiled
# apart, against the lower view, and their objects join the same library.
set(PAW_GAME_SOURCES)
set(PAW_GAME_LOWER_SOURCES)
foreach(folder IN LISTS PAW_GAME_FOLDERS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(folder IN_LIST PAW_GAME_LOWER_FOLDERS)
    list(APPEND PAW_GAME_LOWER_SOURCES ${found})
  else()
    list(APPEND PAW_GAME_SOURCES ${found})
  endif()
endforeach()
add_library(paw_game_lower OBJECT ${PAW_GAME_LOWER_SOURCES})
target_include_directories(paw_game_lower PRIVATE ${PAW_VIEWS_DIR}/game_lower)
target_link_libraries(paw_game_lower PRIVATE paw_platform)
paw_own_code(paw_game_lower)

add_library(paw_game STATIC ${PAW_GAME_SOURCES} $<TARGET_OBJECTS:paw_game_lower>)
target_include_directories(paw_game PUBLIC ${PAW_VIEWS_DIR}/game)
target_link_libraries(paw_game PUBLIC paw_platform)
paw_own_code(paw_game)
