export { MoreScreen } from "./MoreScreen";
export { MORE_ROUTE, buildMoreMenu, gridRows, type MoreMenuEntry, type MoreMenuSection } from "./moreMenu";
export { supportMailUrl } from "./supportMail";
