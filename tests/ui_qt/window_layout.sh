# Sourced by x11_session.sh: where the window "Form1" and its parts stand, for the
# scripts that drive it with xdotool, so that the layout is written down once.
#   click_in WINDOW POSITION   clicks at POSITION ("x y") of WINDOW's client area

# The outer frame on the screen, the window manager's decoration included: left top width height.
form1_frame="286 327 435 300"
# A point inside each component, in client-area pixels.
button1_at="200 36" # Button1 spans 128..281 x 24..49
memo1_at="140 220"  # Memo1 spans 48..241 x 176..265
memo2_at="100 120"  # Memo2 spans 48..161 x 72..169

click_in() {
    local x y
    read -r x y <<<"$2"
    xdotool mousemove --window "$1" "$x" "$y" click 1
}
