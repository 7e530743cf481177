"""Where things are, in content coordinates (logical pixels = screen pixels on the test
display): every e2e test clicks through these names, so a layout change is mended here once."""

# The main window (900 × 600).
MAIN_SIZE = (900, 600)
LOGO_SPOT = (14, 16)  # the blue logo at the sidebar's top left: drawn with the first frame
PROJECT_LIST_ITEM = (110, 79)
SETTINGS_ITEM = (110, 156)
SIDEBAR_SPOT = (110, 400)
MINIMISE_BUTTON = (822, 16)
MAXIMISE_BUTTON = (850, 16)
CLOSE_BUTTON = (878, 16)

# The project list page.
ADD_BUTTON = (818, 75)
SEARCH_INPUT = (465, 76)
EMPTY_SPOT = (650, 500)
FIRST_CARD = (335, 215)
FIRST_CARD_EDIT = (302, 361)
FIRST_CARD_DELETE = (369, 364)
THIRD_CARD = (757, 215)
FIRST_MANAGED_CARD = (335, 260)  # the first card under the "公司目录" heading
MENU_BUTTON = (727, 75)  # the menu beside "新增"
MENU_EXPORT = (732, 117)
MENU_IMPORT = (732, 151)

# The settings page.
THEME_SELECT = (340, 104)
THEME_DARK_CHOICE = (308, 213)
SETTINGS_SAVE = (805, 458)  # below the "后台标签休眠" row

# The project editor window (480 × 360).
EDITOR_SIZE = (480, 360)
EDITOR_NAME = (280, 68)
EDITOR_GROUP = (280, 158)
EDITOR_URL = (280, 248)
EDITOR_FIELD_BORDER_X = 108  # the fields' left border: the focus colour while one has the keyboard
EDITOR_SAVE = (431, 322)

# The page bridge's input window "数据处理" (460 × 300).
INPUT_WINDOW_TITLE = "数据处理"
INPUT_WINDOW_SIZE = (460, 300)
INPUT_WINDOW_INPUT = (230, 105)
INPUT_WINDOW_CONFIRM = (48, 152)
INPUT_WINDOW_CANCEL = (114, 152)

# Web tabs: the project cards in the list's first two rows, a spot in the page area below the
# tab bar, and the tab strip (from the sidebar button to 8 pixels before the minimise button;
# tabs share it evenly between 120 and 200 pixels).
PROJECT_CARDS = [(335, 215), (545, 215), (755, 215), (335, 480), (545, 480), (755, 480)]
PAGE_SPOT = (560, 330)
PAGE_CORNER = (240, 570)  # the page area's bottom left, clear of the error panel's text
TAB_STRIP_LEFT = 254
TAB_STRIP_WIDTH = 546
TAB_Y = 18
PROGRESS_X = 300  # on the progress line, near its start under the tab bar (rows 32 to 36)
# Where the error panel's default button "重新加载" lies: left, top, right, bottom.
RELOAD_BUTTON_AREA = (240, 230, 760, 420)
# The panel of the refused certificate of test_certificates (one line of reasons, the fingerprint
# on two): its "重新加载" and "信任此证书（仅此主机）".
CERTIFICATE_RELOAD = (325, 457)
CERTIFICATE_TRUST = (604, 457)
