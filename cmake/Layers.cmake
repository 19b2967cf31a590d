# Layer views: each layer compiles against a directory that holds links to exactly the
# folders it may include, so an include that crosses the layering (a game folder reaching
# for a backend or the engine's internals) fails to compile instead of slipping through.

set(PAW_VIEWS_DIR ${CMAKE_BINARY_DIR}/views)

# paw_make_view(NAME folder...) creates ${PAW_VIEWS_DIR}/NAME with one link per folder.
function(paw_make_view name)
  set(dir ${PAW_VIEWS_DIR}/${name})
  file(MAKE_DIRECTORY ${dir})
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${dir}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
    endif()
  endforeach()
endfunction()

set(PAW_GAME_FOLDERS match fighters screens economy services effects)
# Between game folders the calls go one way: match/, fighters/ and screens/ use economy/ and
# services/, never the reverse (those reach back only through forward declarations and
# Ref<T>). The lower folders are compiled against a view without the upper ones.
set(PAW_GAME_LOWER_FOLDERS economy services)

paw_make_view(platform platform)
paw_make_view(engine platform engine)
paw_make_view(backends platform engine backends)
paw_make_view(game platform ${PAW_GAME_FOLDERS})
paw_make_view(game_lower platform ${PAW_GAME_LOWER_FOLDERS} effects)
paw_make_view(scenes platform ${PAW_GAME_FOLDERS} scenes)
paw_make_view(app platform engine backends ${PAW_GAME_FOLDERS} scenes app)

# paw_own_code(target): our warning flags on a target of our own code.
function(paw_own_code target)
  target_compile_options(${target} PRIVATE ${PAW_WARNINGS})
endfunction()
