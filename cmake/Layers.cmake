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

# paw_make_file_view(NAME file...) adds links to single files (paths below the source root) to
# ${PAW_VIEWS_DIR}/NAME: a view that may reach one header of a folder and no other.
function(paw_make_file_view name)
  foreach(file IN LISTS ARGN)
    set(link ${PAW_VIEWS_DIR}/${name}/${file})
    get_filename_component(folder ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    if(NOT EXISTS ${link})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${file} ${link} SYMBOLIC)
    endif()
  endforeach()
endfunction()

set(PAW_GAME_FOLDERS match fighters screens economy services effects)
# Between game folders the includes go one way, from the top: screens/ reach every other;
# match/ (stage set-up, game manager) reaches fighters/, economy/ and services/; fighters/
# reach match/'s state machine only; economy/ and services/ reach each other and nothing
# above. An upper component held or called from below is named by a forward declaration and
# Ref<T>, or through a narrow link. Each folder is compiled against a view of what it may
# include, so an include that goes up does not compile.
set(PAW_GAME_LOWER_FOLDERS economy services)

paw_make_view(platform platform)
paw_make_view(engine platform engine)
paw_make_view(backends platform engine backends)
paw_make_view(game platform ${PAW_GAME_FOLDERS})
paw_make_view(game_match platform match fighters ${PAW_GAME_LOWER_FOLDERS} effects)
paw_make_view(game_fighters platform fighters effects)
paw_make_file_view(game_fighters match/state_machine.h)
paw_make_view(game_lower platform ${PAW_GAME_LOWER_FOLDERS} effects)
paw_make_view(scenes platform ${PAW_GAME_FOLDERS} scenes)
paw_make_view(app platform engine backends ${PAW_GAME_FOLDERS} scenes app)

# paw_own_code(target): our warning flags on a target of our own code.
function(paw_own_code target)
  target_compile_options(${target} PRIVATE ${PAW_WARNINGS})
endfunction()
