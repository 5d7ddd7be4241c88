export { MoreScreen } from "./MoreScreen";
export { buildMoreMenu, gridRows, type MoreMenuEntry, type MoreMenuSection } from "./moreMenu";
export { supportMailUrl } from "./supportMail";
