export { useLayer, type UseLayerOptions } from "./useLayer";
export { registerLayer, topLayer, type LayerKind, type LayerOptions } from "./escapeLayers";
