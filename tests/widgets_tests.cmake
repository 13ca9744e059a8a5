# The drawing layer (widgets/). The arithmetic is tested on every platform;
# whatever draws runs against a private Xvfb on Linux (the Windows build's
# Xlib emulation has tests of its own, x11_*_win32_test).
hoardix_test(card_render_test hoardix_widgets)
hoardix_test(rounded_geometry_test hoardix_widgets test_support_proc)
hoardix_test(utf8_text_test hoardix_widgets)
hoardix_test(derived_colours_test hoardix_widgets)
hoardix_test(entry_editing_test hoardix_widgets)

if(NOT WIN32)
  # Variables read once per process are checked in a fresh one.
  add_executable(draw_env_probe draw_env_probe.cpp)
  target_link_libraries(draw_env_probe PRIVATE hoardix_widgets)
  foreach(t style_test draw_cache_test fit_text_test card_draw_test card_backdrop_test rounded_draw_test
            retained_scene_test)
    hoardix_test(${t} hoardix_widgets test_support_x)
  endforeach()
  foreach(t button_test label_test check_button_test entry_test text_view_test unicode_font_test popup_menu_test)
    hoardix_test(${t} test_support_widgets)
  endforeach()
  foreach(t draw_cache_test retained_scene_test)
    target_compile_definitions(${t} PRIVATE DRAW_ENV_PROBE="$<TARGET_FILE:draw_env_probe>")
    add_dependencies(${t} draw_env_probe)
  endforeach()
endif()
