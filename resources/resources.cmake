# The pictures, animations and skin compiled into the program. The pictures
# are drawn by make-pictures.py (run by hand; its outputs are committed). Each
# small picture has a name@2x.png twice its size, which QIcon loads by itself
# for 200 % screens.
# Each goes with the library that shows it: the skin with the view, the
# pictures with the forms (the main window links them), the toolbar icons with
# the main window.
qt_add_resources(brivela_view brivela_skin
  PREFIX /
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/skin/plexxp.qss)

set(_brivela_icons exit smiley acronym extensions users about feedback find)
set(_brivela_icon_files)
foreach(_name IN LISTS _brivela_icons)
  foreach(_size 16 32)
    list(APPEND _brivela_icon_files
      ${CMAKE_CURRENT_LIST_DIR}/icons/${_name}-${_size}.png
      ${CMAKE_CURRENT_LIST_DIR}/icons/${_name}-${_size}@2x.png)
  endforeach()
endforeach()

qt_add_resources(brivela_forms brivela_pictures
  PREFIX /
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/pictures/search.png
    ${CMAKE_CURRENT_LIST_DIR}/pictures/search@2x.png
    ${CMAKE_CURRENT_LIST_DIR}/pictures/brivela.png
    ${CMAKE_CURRENT_LIST_DIR}/pictures/brivela@2x.png
    ${CMAKE_CURRENT_LIST_DIR}/pictures/logo.gif
    ${CMAKE_CURRENT_LIST_DIR}/pictures/anecdote.gif)

qt_add_resources(brivela_app brivela_icons
  PREFIX /
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${_brivela_icon_files})

# The application icon in every size the desktop menu gets, so that the task
# bar, the window switcher and the tray show it sharp at their own sizes.
set(_brivela_app_icon_files)
foreach(_size 16 22 24 32 48 64 128 256)
  list(APPEND _brivela_app_icon_files
    ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${_size}x${_size}/apps/brivela.png)
endforeach()
qt_add_resources(brivela_app brivela_app_icon
  PREFIX /appicon
  BASE ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor
  FILES ${_brivela_app_icon_files})
