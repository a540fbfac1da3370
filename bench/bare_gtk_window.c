/* SPDX-License-Identifier: MIT */
/* The yardstick for start-up figures: the least a GTK program can do to
   show one 578 x 401 window with one label. Built against the toolkit
   chokecalc is built with, GTK+ 2 or GTK 3; the code is the same for both. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_widget_set_size_request(window, 578, 401);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Label"));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
