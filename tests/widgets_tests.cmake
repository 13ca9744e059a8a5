# Tests of the drawing layer (widgets/). The pure arithmetic is tested on
# every platform; whatever draws runs against a private Xvfb on Linux only,
# until the Windows build serves those Xlib calls.
hoardix_test(widgets_pure_test card_render_test.cpp rounded_geometry_test.cpp)
hoardix_test(widgets_utf8_test utf8_text_test.cpp)

if(NOT WIN32)
  target_sources(test_support PRIVATE support/xvfb.cpp support/x_test_display.cpp support/x_input.cpp
                 support/widget_window.cpp support/window_app.cpp)
  target_link_libraries(test_support PUBLIC X11::Xtst)

  # Variables read once per process are checked in a fresh one.
  add_executable(draw_env_probe draw_env_probe.cpp)
  target_link_libraries(draw_env_probe PRIVATE hoardix_widgets)

  hoardix_test(widgets_style_test style_test.cpp draw_cache_test.cpp fit_text_test.cpp)
  hoardix_test(widgets_paint_test card_draw_test.cpp card_backdrop_test.cpp rounded_draw_test.cpp)
  hoardix_test(widgets_retained_test retained_scene_test.cpp)
  hoardix_test(widgets_controls_test button_test.cpp label_test.cpp check_button_test.cpp popup_menu_test.cpp)
  hoardix_test(widgets_entry_test entry_test.cpp entry_text_test.cpp)
  hoardix_test(widgets_text_view_test text_view_test.cpp text_view_report_test.cpp)
  hoardix_test(widgets_unicode_test unicode_font_test.cpp)
  foreach(t widgets_style_test widgets_retained_test)
    target_compile_definitions(${t} PRIVATE DRAW_ENV_PROBE="$<TARGET_FILE:draw_env_probe>")
    add_dependencies(${t} draw_env_probe)
  endforeach()
endif()
