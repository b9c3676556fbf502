# Crisp pixels at any window size: each picture pixel is enlarged by the whole factor that
# fits, and only the seams between pixels are blended, over at most one window pixel.
language: GLSL
linear: true
vertex: |
  #version 110
  void main()
  {
  	gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  	gl_TexCoord[0] = gl_MultiTexCoord0;
  }
fragment: |
  #version 110
  uniform sampler2D picture;
  uniform vec2 rubyInputSize;
  uniform vec2 rubyOutputSize;
  uniform vec2 rubyTextureSize;
  void main()
  {
  	vec2 factor = max(floor(rubyOutputSize / rubyInputSize), vec2(1.0));
  	vec2 texel = gl_TexCoord[0].xy * rubyTextureSize;
  	vec2 whole = floor(texel);
  	vec2 offset = fract(texel) - 0.5;
  	vec2 inner = vec2(0.5) - 0.5 / factor;
  	vec2 seam = (offset - clamp(offset, -inner, inner)) * factor + 0.5;
  	gl_FragColor = vec4(texture2D(picture, (whole + seam) / rubyTextureSize).rgb, 1.0);
  }
